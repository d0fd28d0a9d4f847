/*
 * Builds the compose form, takes the user's input and hands the finished mail to an order session.
 * OnInitialUpdate has to run once after construction, as it gives the layout its controls and
 * fills the recipient list. SetReply belongs after it, because filling the list resets the
 * recipient field. OnSend gathers the fields, has MailRules check them and closes the window only
 * when the session took the mail. Text is Latin-1 outside the widgets and has LF line ends inside
 * the edit.
 */
#include "viewMsgEdit.h"

#include "COrderSession.h"
#include "CResizeLayout.h"
#include "CSystem.h"
#include "MailRules.h"
#include "OrderServerLink.h"
#include "Prompts.h"
#include "UpperCaseValidator.h"
#include "st_Mail.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>
#include <cstring>

viewMsgEdit::viewMsgEdit(QWidget* parent)
    : QWidget(parent), m_sendTo(new QComboBox(this)), m_subject(new QLineEdit(this)),
      m_text(new QPlainTextEdit(this)), m_send(new QPushButton("Send", this)),
      m_cancel(new QPushButton("Cancel", this)), m_layout(std::make_unique<CResizeLayout>())
{
    setObjectName(QString::number(IDD));
    resize(sizeHint());
    auto* toLabel = new QLabel("Send To", this);
    toLabel->setGeometry(7, 10, 60, 20);
    auto* subjectLabel = new QLabel("Subject", this);
    subjectLabel->setGeometry(7, 38, 60, 20);

    m_sendTo->setObjectName(QString::number(IDC_SEND_TO));
    // The combo has no line edit until it is editable, so this must come before the validator is
    // set.
    m_sendTo->setEditable(true);
    m_sendTo->setInsertPolicy(QComboBox::InsertAlphabetically);
    m_sendTo->lineEdit()->setValidator(new controls::UpperCaseValidator(m_sendTo));
    m_sendTo->setGeometry(70, 8, 180, 22);
    m_subject->setObjectName(QString::number(IDC_SUBJECT));
    m_subject->setGeometry(70, 36, 403, 22);
    m_text->setObjectName(QString::number(IDC_TEXT));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setGeometry(7, 64, 466, 218);
    m_send->setObjectName(QString::number(IDC_SEND));
    m_send->setGeometry(316, 288, 75, 25);
    m_cancel->setObjectName(QString::number(IDC_CANCEL));
    m_cancel->setGeometry(398, 288, 75, 25);

    connect(m_send, &QPushButton::clicked, this, [this] { OnSend(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // The text edit holds at most 1,020 characters; what is typed or pasted beyond is cut.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_text->toPlainText();
        // setPlainText below raises textChanged again; the nested call finds the text at the limit
        // and returns here, which ends the recursion.
        if (text.size() <= MailRules::kTextLimit)
            return;
        QTextCursor cursor = m_text->textCursor();
        // setPlainText puts the caret back at the start, so its place is kept and capped: a paste
        // that ends at 1,030 leaves it at 1,020.
        const int at = cursor.position();
        m_text->setPlainText(text.left(MailRules::kTextLimit));
        cursor = m_text->textCursor();
        cursor.setPosition(std::min(at, MailRules::kTextLimit));
        m_text->setTextCursor(cursor);
    });
}

// Defined here because the header only declares CResizeLayout, and the unique_ptr needs the whole
// type to delete it.
viewMsgEdit::~viewMsgEdit() = default;

void viewMsgEdit::OnInitialUpdate()
{
    m_layout->Attach(this, width(), height());
    m_subject->setMaxLength(MailRules::kSubjectLimit);
    // The buttons keep their size and follow the lower right corner, the text takes up the growth
    // both ways and the subject only widens. Controls not added here keep their place.
    m_layout->AddControl(m_send, CResizeLayout::kMoveRight | CResizeLayout::kMoveDown);
    m_layout->AddControl(m_cancel, CResizeLayout::kMoveRight | CResizeLayout::kMoveDown);
    m_layout->AddControl(m_text, CResizeLayout::kStretchWidth | CResizeLayout::kStretchHeight);
    m_layout->AddControl(m_subject, CResizeLayout::kStretchWidth);
    m_layout->Reposition();
    FillRecipients();
}

void viewMsgEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_layout->Reposition();
}

void viewMsgEdit::FillRecipients()
{
    m_sendTo->clear();
    QStringList items;
    for (const std::string& item : MailRules::Recipients(GetSystem().GetLogonTrader()))
        items.push_back(QString::fromLatin1(item.c_str()));
    // The combo's insert policy covers only what the user adds, so the items are sorted before
    // they go in.
    items.sort();
    m_sendTo->addItems(items);
    // Adding to an empty combo selects its first item; without this a mail would start out
    // addressed to that one.
    m_sendTo->setCurrentIndex(-1);
}

void viewMsgEdit::SetReply(const st_Mail& mail)
{
    // The sender may fill its array with no terminating null, so the length is bounded by the
    // array.
    m_sendTo->setEditText(
        QString::fromLatin1(mail.from, static_cast<int>(strnlen(mail.from, sizeof mail.from))));
    m_subject->setText(QString::fromLatin1(MailRules::ReplySubject(mail).c_str()));
    // The edit keeps LF line ends; the text goes back to CR LF when it is sent.
    QString text = QString::fromLatin1(MailRules::ReplyText(mail).c_str());
    // The pairs go first: with single CRs replaced first, "a\r\nb" would become "a\n\nb", an extra
    // empty line.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    m_text->setPlainText(text);
    m_text->setFocus();
    QTextCursor cursor = m_text->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_text->setTextCursor(cursor);
}

std::string viewMsgEdit::GetMailText() const
{
    return MailRules::ToCrLf(m_text->toPlainText().toLatin1().toStdString());
}

int viewMsgEdit::OnSend()
{
    st_Mail mail;
    // BuildMail returns null when it accepts the mail and has filled it in, else the text to show.
    // Both failure returns come before CloseFrame, so the input stays for another try.
    const char* refusal =
        MailRules::BuildMail(GetSystem().GetLogonTrader(), net::GetOrderServerLink().IsLoggedOn(),
                             m_sendTo->currentText().toLatin1().toStdString(),
                             m_subject->text().toLatin1().toStdString(), GetMailText(), mail);
    if (refusal != nullptr)
    {
        platform::MessageBox(refusal);
        return 0;
    }
    COrderSession session;
    if (session.SendMail(mail) == 0)
    {
        platform::MessageBox("Not connected to Orderserver.");
        return 0;
    }
    CloseFrame();
    return 1;
}

void viewMsgEdit::OnCancel()
{
    CloseFrame();
}

// Inside a frame the parent is closed and takes the form with it; without a parent the form is
// itself the window.
void viewMsgEdit::CloseFrame()
{
    if (parentWidget() != nullptr)
        parentWidget()->close();
    else
        close();
}
