/*
 * Wraps a QTextBrowser that shows local files and written HTML, and reports its progress to the
 * owning window. Navigate first asks the owner, who may cancel, then shows a blank page or a
 * readable local file, or hands the address to the desktop. Show loads the page and sends the
 * notifications in a fixed order, all through Notify. HTML given to WriteHtml collects in
 * m_written until a page is shown or the document is cleared.
 */
#include "CWebBrowserWnd.h"

#include "ControlOwner.h"
#include "DlgItem.h"
#include "QtGdi.h"
#include "UrlOpener.h"
#include "WindowStyles.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

namespace {

constexpr const char* kBlank = "about:blank";

std::string ToLatin1(const QString& text)
{
    return text.toLatin1().toStdString();
}

// The local file a URL names ("file:" URLs and absolute paths), or empty.
QString LocalFile(const std::string& url)
{
    QString text = QString::fromLatin1(url.data(), static_cast<qsizetype>(url.size()));
    // A bare path has no scheme, so QUrl would not count it as a local file; it is returned as it
    // stands.
    if (text.startsWith(u'/'))
    {
        return text;
    }
    QUrl parsed(text);
    return parsed.isLocalFile() ? parsed.toLocalFile() : QString();
}

} // namespace

CWebBrowserWnd::CWebBrowserWnd() = default;

CWebBrowserWnd::~CWebBrowserWnd() = default;

bool CWebBrowserWnd::Create(unsigned style, const CRect& rect, QWidget* parent, int id)
{
    // A second Create is refused, as it would put another browser on top of the first.
    if (m_browser != nullptr)
    {
        return false;
    }
    setParent(parent);
    setGeometry(platform::ToQRect(rect));
    controls::SetDlgCtrlID(this, id);
    m_browser = new QTextBrowser(this);
    controls::SetDlgCtrlID(m_browser, kBrowserId);
    m_browser->setGeometry(0, 0, rect.Width(), rect.Height());
    // With its own link handling off, the browser only reports clicks, so each followed link goes
    // through Navigate and the owner can cancel it.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    QObject::connect(m_browser, &QTextBrowser::anchorClicked, this,
                     [this](const QUrl& url) { OnAnchorClicked(url); });
    QObject::connect(m_browser, &QTextBrowser::highlighted, this,
                     [this](const QUrl& url) { OnStatusTextChange(ToLatin1(url.toString())); });
    // Qt hides a widget when its parent is set, so visibility has to be settled after setParent.
    setVisible(style & WS_VISIBLE);
    // The blank page is announced like any other, so the owner can receive notifications, with the
    // id set above, before Create returns.
    Navigate(kBlank);
    return true;
}

bool CWebBrowserWnd::CreateFromDlgItem(QWidget* parent, int id)
{
    QWidget* item = controls::GetDlgItem(parent, id);
    if (item == nullptr)
    {
        return false;
    }
    // The rectangle must be read before the placeholder is deleted. Deleting it also frees the id,
    // which this window then takes over.
    CRect rect = controls::ItemRect(item);
    delete item;
    return Create(WS_CHILD | WS_VISIBLE, rect, parent, id);
}

void CWebBrowserWnd::Navigate(const std::string& url)
{
    // The null test comes first, so the owner hears nothing before Create has made the browser.
    if (m_browser == nullptr || OnBeforeNavigate2(url, "", nullptr, 0, ""))
    {
        return;
    }
    if (url == kBlank)
    {
        Show(url, std::string());
        return;
    }
    QString path = LocalFile(url);
    if (!path.isEmpty())
    {
        QFileInfo info(path);
        // For a directory or a missing or unreadable file the current page stays, and the owner
        // gets no notification beyond the one before navigating.
        if (info.isFile() && info.isReadable())
        {
            Show(url, path.toStdString());
        }
        return;
    }
    // No page of the web is shown in place: web and mail addresses go to the desktop.
    platform::OpenUrl(url);
}

void CWebBrowserWnd::Show(const std::string& url, const std::string& path)
{
    OnDownloadBegin();
    // Forgetting the written HTML makes the next WriteHtml start a new document instead of
    // bringing back the old text.
    m_written.clear();
    if (path.empty())
    {
        m_browser->clear();
    }
    else
    {
        m_browser->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    // The location is set before the notification, so it is already the new one while the owner
    // handles it.
    m_location = url;
    OnNavigateComplete2(url);
    std::string title = ToLatin1(m_browser->documentTitle());
    if (!title.empty())
    {
        OnTitleChange(title);
    }
    // The page is loaded by now, so a single step of 100 out of 100 stands for the whole progress.
    OnProgressChange(100, 100);
    OnDownloadComplete();
    OnDocumentComplete(url);
}

void CWebBrowserWnd::WriteHtml(const std::string& text)
{
    if (m_browser == nullptr)
    {
        return;
    }
    // The whole text is parsed again on each call, so markup may be split between calls: "<b>a"
    // followed by "b</b>" ends up as one bold "ab".
    m_written += text;
    m_browser->setHtml(
        QString::fromLatin1(m_written.data(), static_cast<qsizetype>(m_written.size())));
}

void CWebBrowserWnd::ClearDocument()
{
    if (m_browser == nullptr)
    {
        return;
    }
    // Unlike navigating to the blank page, this sends no notifications and cannot be cancelled.
    m_written.clear();
    m_browser->clear();
    m_location = kBlank;
}

void CWebBrowserWnd::OnAnchorClicked(const QUrl& url)
{
    // A link such as "#top" has only a fragment, so it scrolls within the page without asking the
    // owner. One like "other.html#top" has a path and is resolved against the current page.
    if (url.isRelative() && !url.fragment().isEmpty() && url.path().isEmpty())
    {
        m_browser->scrollToAnchor(url.fragment());
        return;
    }
    QUrl target = url.isRelative() ? m_browser->source().resolved(url) : url;
    Navigate(ToLatin1(target.toString()));
}

void CWebBrowserWnd::resizeEvent(QResizeEvent* /*event*/)
{
    // A resize can come before Create has made the browser.
    if (m_browser != nullptr)
    {
        m_browser->setGeometry(0, 0, width(), height());
    }
}

long CWebBrowserWnd::Notify(st_BrowserNotify& notify)
{
    auto* owner = controls::OwnerOf<controls::BrowserOwner>(this);
    if (owner == nullptr)
    {
        // With no owner the answer is 0, which OnBeforeNavigate2 takes as permission to go on.
        return 0;
    }
    notify.hwndFrom = this;
    notify.idFrom = controls::GetDlgCtrlID(this);
    return owner->OnBrowserNotify(notify);
}

bool CWebBrowserWnd::OnBeforeNavigate2(const std::string& url, const std::string& targetFrame,
                                       const std::uint8_t* postData, int postDataSize,
                                       const std::string& headers)
{
    st_BrowserNotify notify;
    notify.code = controls::kBrowserBeforeNavigate;
    notify.url = url;
    notify.targetFrame = targetFrame;
    notify.postData = postData;
    notify.postDataSize = postDataSize;
    notify.headers = headers;
    // This is the one notification whose answer counts: any value other than 0 cancels the
    // navigation.
    return Notify(notify) != 0;
}

void CWebBrowserWnd::OnDocumentComplete(const std::string& url)
{
    st_BrowserNotify notify;
    notify.code = controls::kBrowserDocumentComplete;
    notify.url = url;
    Notify(notify);
}

void CWebBrowserWnd::OnDownloadBegin()
{
    st_BrowserNotify notify;
    notify.code = controls::kBrowserDownloadBegin;
    Notify(notify);
}

void CWebBrowserWnd::OnProgressChange(int progress, int progressMax)
{
    st_BrowserNotify notify;
    notify.code = controls::kBrowserProgressChange;
    notify.progress = progress;
    notify.progressMax = progressMax;
    Notify(notify);
}

void CWebBrowserWnd::OnDownloadComplete()
{
    st_BrowserNotify notify;
    notify.code = controls::kBrowserDownloadComplete;
    Notify(notify);
}

void CWebBrowserWnd::OnNavigateComplete2(const std::string& url)
{
    st_BrowserNotify notify;
    notify.code = controls::kBrowserNavigateComplete;
    notify.url = url;
    Notify(notify);
}

// The text is the address of the link under the pointer; Qt reports an empty one when the pointer
// leaves the link.
void CWebBrowserWnd::OnStatusTextChange(const std::string& text)
{
    st_BrowserNotify notify;
    notify.code = controls::kBrowserStatusTextChange;
    notify.text = text;
    Notify(notify);
}

void CWebBrowserWnd::OnTitleChange(const std::string& text)
{
    st_BrowserNotify notify;
    notify.code = controls::kBrowserTitleChange;
    notify.text = text;
    Notify(notify);
}
