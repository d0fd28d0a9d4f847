/*
 * Turns a left double click into the selection of a whole script statement instead of a single
 * word.
 */
#include "CScriptEdit.h"

#include "ScriptBuilder.h"

#include <QMouseEvent>

void CScriptEdit::SelectStatementAt(int position)
{
    auto [begin, end] = scriptbuilder::SelectStatement(text().toLatin1().toStdString(), position,
                                                       m_separator, m_include);
    // end is one past the last character, so the difference is the length.
    setSelection(begin, end - begin);
}

void CScriptEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    SelectStatementAt(cursorPositionAt(event->position().toPoint()));
}
