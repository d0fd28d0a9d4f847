/*
 * Builds a small fixed-size dialog in code, runs it modally and keeps the entered text as Latin-1.
 * m_mode decides the input widget: a line edit by default, or an editable combo box once
 * SetChoices has been called. SetChoices therefore has to come before DoModal, and GetText after
 * it.
 */
#include "CInputBox.h"

#include "DlgItem.h"
#include "OwnedDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace {

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Takes edges rather than a size: 188, 62, 258, 85 makes a button 70 wide and 23 high.
template <class W> W* Place(W* w, int id, int l, int t, int r, int b)
{
    w->setGeometry(l, t, r - l, b - t);
    controls::SetDlgCtrlID(w, id);
    return w;
}

} // namespace

int CInputBox::SetChoices(int count, const char* const* choices)
{
    m_mode = 1;
    m_choices.clear();
    // A null array still selects drop-down mode, with no entries; a null entry becomes an empty
    // one, so later entries keep their positions.
    for (int i = 0; i < count && choices != nullptr; ++i)
    {
        m_choices.emplace_back(choices[i] != nullptr ? choices[i] : "");
    }
    return 0;
}

int CInputBox::DoModal(QWidget* owner, const std::string& title, const std::string& prompt,
                       const std::string& defaultText, bool password)
{
    platform::OwnedDialog<QDialog> owned(owner, Qt::Dialog | Qt::WindowTitleHint |
                                                    Qt::WindowSystemMenuHint |
                                                    Qt::WindowCloseButtonHint);
    QDialog& box = *owned;
    box.setWindowTitle(Latin1(title));
    // 348 by caption + 100 as a framed window: the client area left inside the frame.
    box.setFixedSize(348 - 6, 100 - 6);
    QFont font("MS Sans Serif");
    font.setPointSize(8);
    box.setFont(font);

    auto* label = Place(new QLabel(Latin1(prompt), &box), kPromptId, 6, 6, 340, 35);
    // QLabel would otherwise guess the format and could render a prompt containing tags as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* ok = Place(new QPushButton("OK", &box), 1, 188, 62, 258, 85);
    auto* cancel = Place(new QPushButton("Cancel", &box), 2, 265, 62, 335, 85);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);

    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;
    if (m_mode == 0)
    {
        edit = Place(new QLineEdit(Latin1(defaultText), &box), kEditId, 6, 36, 335, 57);
        if (password)
        {
            edit->setEchoMode(QLineEdit::Password);
        }
        edit->setFocus();
    }
    else
    {
        // The default text is not used with choices: the box starts empty.
        combo = Place(new QComboBox(&box), kEditId, 6, 36, 335, 57);
        combo->setEditable(true);
        for (const std::string& choice : m_choices)
        {
            combo->addItem(Latin1(choice));
        }
        // Qt selects the first item added to an empty combo box, so the selection and the edit
        // text are cleared afterwards.
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
        combo->setFocus();
    }
    QWidget::setTabOrder(edit != nullptr ? static_cast<QWidget*>(edit) : combo, ok);
    QWidget::setTabOrder(ok, cancel);

    const int result = owned.Exec();
    // On this path the child widgets are not read, and m_result keeps its earlier value.
    if (!owned)
    {
        return IDCANCEL;
    }
    QString text = edit != nullptr ? edit->text() : combo->currentText();
    m_result = text.toLatin1().toStdString();
    // A rejected QDialog returns 0, so everything except IDOK is mapped to IDCANCEL.
    return result == IDOK ? IDOK : IDCANCEL;
}

void CInputBox::GetText(char* buffer, std::size_t size) const
{
    // Rules out size 0 before size - 1 could wrap round. With size 4, "hello" is copied as "hel"
    // plus the terminator.
    if (buffer == nullptr || size < 1)
    {
        return;
    }
    std::size_t n = std::min(size - 1, m_result.size());
    std::memcpy(buffer, m_result.data(), n);
    buffer[n] = '\0';
}
