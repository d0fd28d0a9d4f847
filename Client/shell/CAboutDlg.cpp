/*
 * Builds a modal box of labels, a picture and three buttons in its constructor, and Run shows it.
 * Each widget gets a numeric control id, which GetItemText later uses to read a label back. The
 * version, title and picture path are read once during construction, while the connection state is
 * fetched at each click on Status.
 */
#include "CAboutDlg.h"

#include "CPictureEx.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "FrameSession.h"
#include "Prompts.h"
#include "QtPrompts.h"
#include "QuoteManagerLink.h"
#include "ToolCommands.h"
#include "UrlOpener.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cstdio>

namespace {

constexpr const char* kProductName = "Pelmora trading front end";

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_picture(new CPictureEx)
{
    setWindowTitle(QStringLiteral("About Pelmora"));
    auto* layout = new QGridLayout(this);
    auto label = [this, layout](int id, const std::string& text, int row) {
        auto* item = new QLabel(QString::fromLatin1(text.c_str()), this);
        controls::SetDlgCtrlID(item, id);
        layout->addWidget(item, row, 1);
    };
    label(IDC_NAME, kProductName, 0);
    label(IDC_VERSION, FormatVersion(GetSystem().GetVersion()), 1);
    // These macros expand when this source is compiled, so the stamp moves only when this file is
    // rebuilt.
    label(IDC_BUILD, std::string(__DATE__) + " " + __TIME__, 2);
    label(IDC_TITLE, GetFrameSession().GetFrameTitle(), 3);

    // Made without a parent in the initializer list; from here the dialog owns the picture and
    // deletes it.
    m_picture->setParent(this);
    controls::SetDlgCtrlID(m_picture, IDC_PICTURE);
    m_picture->setMinimumSize(200, 120);
    layout->addWidget(m_picture, 0, 0, 5, 1);
    if (m_picture->Load(GetSystem().GetPath(0, kPicture)))
        m_picture->Draw();

    auto* bugReport = new QPushButton(QStringLiteral("Bug Report"), this);
    controls::SetDlgCtrlID(bugReport, IDC_BUG_REPORT);
    auto* socketStatus = new QPushButton(QStringLiteral("Status"), this);
    controls::SetDlgCtrlID(socketStatus, IDC_SOCKET_STATUS);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    controls::SetDlgCtrlID(ok, IDOK);
    layout->addWidget(bugReport, 4, 1);
    layout->addWidget(socketStatus, 5, 1);
    layout->addWidget(ok, 6, 1);
    connect(bugReport, &QPushButton::clicked, this, &CAboutDlg::OnBugReport);
    connect(socketStatus, &QPushButton::clicked, this, &CAboutDlg::OnSocketStatus);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
}

int CAboutDlg::Run()
{
    return platform::ExecModal(*this);
}

std::string CAboutDlg::FormatVersion(unsigned version)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (version >> 24) & 0xFF, (version >> 16) & 0xFF,
                  (version >> 8) & 0xFF, version & 0xFF);
    return text;
}

// An id that belongs to a push button gives an empty string, because the cast accepts only labels.
QString CAboutDlg::GetItemText(int id) const
{
    auto* item = qobject_cast<QLabel*>(controls::GetDlgItem(this, id));
    return item != nullptr ? item->text() : QString();
}

void CAboutDlg::OnBugReport()
{
    platform::OpenUrl(ToolCommands::GetLink("BugReport", ToolCommands::kDefaultSupport));
}

void CAboutDlg::OnSocketStatus()
{
    net::QuoteManagerLink& quotes = net::GetQuoteManagerLink();
    // Runs before the status is read, so the numbers shown are those after this call.
    quotes.StartSendAll();
    net::QuoteConnStatus status = quotes.GetFirstConnStatus();
    char text[120];
    std::snprintf(text, sizeof text, "status:%d \r\nmsocket status:%d io:%d ref:%d ", status.state,
                  status.socketState, status.pendingIo, status.refCount);
    platform::MessageBox(text);
}
