/*
 * Builds a frameless popup with a text box above a Close button, converts its text between Latin-1
 * bytes and Qt strings, and places it under a control.
 */
#include "CTextPopupDlg.h"

#include "DlgItem.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CTextPopupDlg::CTextPopupDlg(QWidget* owner)
    : BodyDragDialog(owner, Qt::Tool | Qt::FramelessWindowHint), m_text(new QPlainTextEdit(this))
{
    controls::SetDlgCtrlID(m_text, kTextId);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* close = new QPushButton("Close", this);
    controls::SetDlgCtrlID(close, 1);
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(300, 150);
}

void CTextPopupDlg::SetText(const std::string& text)
{
    // The length is passed explicitly, so the text is not cut at a zero byte.
    m_text->setPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

std::string CTextPopupDlg::GetText() const
{
    return m_text->toPlainText().toLatin1().toStdString();
}

void CTextPopupDlg::ShowBelow(const QWidget* control)
{
    // The popup is a top-level window, so the control's bottom-left corner must be converted to
    // screen coordinates before the move.
    move(control->mapToGlobal(QPoint(0, control->height())));
    show();
}
