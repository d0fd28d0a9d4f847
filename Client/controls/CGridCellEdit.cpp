/*
 * A line editor laid over one grid cell, which hands its text to the grid and then deletes itself.
 * Keys pass through event and keyPressEvent, which either edit the text or end the edit through
 * Leave. A leaving key and a loss of focus both arrive at EndEdit, where m_bEnded lets only the
 * first one report. The leaving key and its modifiers must be stored before the focus moves,
 * because that move can itself trigger the report.
 */
#include "CGridCellEdit.h"

#include "CGridCtrl.h"
#include "VirtualKeys.h"

#include <QApplication>
#include <QKeyEvent>

using namespace controls;

namespace {

// The caller owns the event: postEvent takes it over, while SendChar frees it itself. Only the low
// byte counts, read as Latin-1, so 0xE9 types an e with an acute accent.
QKeyEvent* CharEvent(unsigned character)
{
    if (character == static_cast<unsigned>(kKeyBack))
    {
        return new QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    }
    QString text(QChar(static_cast<char16_t>(character & 0xFF)));
    return new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
}

} // namespace

// The rectangle is in viewport coordinates, the viewport being the parent. Opened by a mouse
// click, the editor keeps the arrow keys for its caret; opened by a key, it lets them leave the
// cell.
CGridCellEdit::CGridCellEdit(CGridCtrl* grid, const CRect& rect, unsigned style, int id, int row,
                             int col, const char* initText, unsigned firstKey)
    : QLineEdit(grid->viewport()), m_pGrid(grid), m_sInitText(initText != nullptr ? initText : ""),
      m_nRow(row), m_nCol(col), m_bExitOnArrows(firstKey != kKeyLButton), m_Rect(rect)
{
    setObjectName(QStringLiteral("GridCellEdit%1").arg(id));
    setFrame(true);
    setAlignment((style & ES_RIGHT)    ? Qt::AlignRight | Qt::AlignVCenter
                 : (style & ES_CENTER) ? Qt::AlignHCenter | Qt::AlignVCenter
                                       : Qt::AlignLeft | Qt::AlignVCenter);
    if (const CFont* font = grid->GetFont())
    {
        setFont(font->QtFont());
    }
    setText(QString::fromLatin1(m_sInitText.data(), static_cast<qsizetype>(m_sInitText.size())));
    setGeometry(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1);
    show();
    setFocus(Qt::OtherFocusReason);
    switch (firstKey)
    {
    case kKeyLButton:
    case kKeyReturn:
        setCursorPosition(static_cast<int>(m_sInitText.size()));
        break;
    case kKeyBack:
        setCursorPosition(static_cast<int>(m_sInitText.size()));
        // Posted, so the key is handled from the event loop once construction is over.
        QCoreApplication::postEvent(this, CharEvent(firstKey));
        break;
    case kKeyTab:
    case kKeySpace:
    case kKeyPrior:
    case kKeyNext:
    case kKeyEnd:
    case kKeyHome:
    case kKeyLeft:
    case kKeyUp:
    case kKeyRight:
    case kKeyDown:
        selectAll();
        break;
    default:
        // With everything selected, the posted character replaces the old text: typing 7 over 123
        // leaves 7.
        selectAll();
        QCoreApplication::postEvent(this, CharEvent(firstKey));
        break;
    }
}

void CGridCellEdit::SendChar(unsigned character)
{
    std::unique_ptr<QKeyEvent> event(CharEvent(character));
    keyPressEvent(event.get());
}

bool CGridCellEdit::event(QEvent* event)
{
    // Every key is the editor's: Tab must not move the focus, and no shortcut of the window
    // may take Return or Escape away.
    if (event->type() == QEvent::ShortcutOverride)
    {
        // Accepting the override makes Qt deliver the key as a normal key press instead of firing
        // a shortcut.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        {
            // Handed over directly because QWidget's own event handling would use Tab to change
            // the focus.
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CGridCellEdit::keyPressEvent(QKeyEvent* event)
{
    int key = VirtualKeyOf(event->key());
    Qt::KeyboardModifiers keys = event->modifiers();
    event->accept();
    // The range relies on the codes from Page Up to Down being contiguous. Home and End are taken
    // out of it and always stay with the editor; Ctrl makes the others leave even after a mouse
    // click.
    if (key >= kKeyPrior && key <= kKeyDown && key != kKeyEnd && key != kKeyHome &&
        (m_bExitOnArrows || (keys & Qt::ControlModifier)))
    {
        Leave(key, keys);
        return;
    }
    if (key == kKeyTab || key == kKeyReturn)
    {
        Leave(key, keys);
        return;
    }
    if (key == kKeyEscape)
    {
        // Cancelling has no path of its own: the first text is put back and reported like any
        // other result.
        setText(
            QString::fromLatin1(m_sInitText.data(), static_cast<qsizetype>(m_sInitText.size())));
        Leave(kKeyEscape, keys);
        return;
    }
    if ((keys & Qt::AltModifier) && !event->text().isEmpty())
    {
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (!event->text().isEmpty())
    {
        // Runs after QLineEdit has changed the text, as it measures the new one.
        Grow();
    }
}

void CGridCellEdit::Leave(int key, Qt::KeyboardModifiers keys)
{
    // Stored first: setFocus can run focusOutEvent and so EndEdit, which reports both values. The
    // EndEdit call below then finds the edit ended and does nothing.
    m_nLastChar = key;
    m_lastKeys = keys;
    if (m_pGrid != nullptr && hasFocus())
    {
        m_pGrid->setFocus(Qt::OtherFocusReason);
    }
    // Without a focus change (an inactive window) the edit ends here.
    EndEdit();
}

// Widens only, never shrinks, with two spaces to spare, and stops at the viewport's right edge:
// from left 40, a width of 90 in a viewport of 100 ends at 100.
void CGridCellEdit::Grow()
{
    int width = fontMetrics().horizontalAdvance(text() + QStringLiteral("  "));
    if (width <= m_Rect.Width())
    {
        return;
    }
    int clientRight = m_pGrid->viewport()->width();
    m_Rect.right = m_Rect.left + width >= clientRight ? clientRight : m_Rect.left + width;
    setGeometry(m_Rect.left, m_Rect.top, m_Rect.Width() + 1, m_Rect.Height() + 1);
}

void CGridCellEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    EndEdit();
}

void CGridCellEdit::EndEdit()
{
    // Each editor reports once: focus changes during the report must not end it again.
    if (m_bEnded)
    {
        return;
    }
    // Set before anything that moves the focus, since focusOutEvent calls back into this method.
    m_bEnded = true;
    st_GridDispInfo info;
    info.hdr.hwndFrom = m_pGrid;
    info.hdr.idFrom = kInPlaceEditId;
    info.hdr.code = kGridNotifyEndEdit;
    info.item.row = m_nRow;
    info.item.col = m_nCol;
    info.item.mask = 1 | 4;
    info.item.strText = text().toLatin1().toStdString();
    info.item.lParam = m_nLastChar;
    // The grid takes the focus before hide, or Qt would pick the next widget itself.
    if (hasFocus() && m_pGrid != nullptr)
    {
        m_pGrid->setFocus(Qt::OtherFocusReason);
    }
    hide();
    // Deleted only once the report is done: a modal dialog run from it would run a deletion
    // scheduled before it, under this editor's own key or focus event.
    QPointer<CGridCellEdit> self(this);
    if (m_pGrid != nullptr)
    {
        m_pGrid->OnEndInPlaceEdit(info, m_lastKeys);
    }
    // Null when the report has already destroyed the editor; touching a member then would be
    // invalid.
    if (self)
    {
        deleteLater();
    }
}
