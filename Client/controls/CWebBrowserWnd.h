#pragma once

#include "CRect.h"

#include <QWidget>

#include <cstdint>
#include <string>

class CWebBrowserWnd;
class QTextBrowser;
class QUrl;

// What a browser host tells its owner about one event; it lives only during the call. Fields
// an event does not carry are empty or 0.
struct st_BrowserNotify
{
    CWebBrowserWnd* hwndFrom = nullptr;
    int idFrom = 0;
    int code = 0;
    std::string url;
    std::string targetFrame;
    const std::uint8_t* postData = nullptr;
    int postDataSize = 0;
    std::string headers;
    int progress = 0;
    int progressMax = 0;
    std::string text;
};

namespace controls {

constexpr int kBrowserBeforeNavigate = 0; // a non-zero answer cancels the navigation
constexpr int kBrowserDocumentComplete = 1;
constexpr int kBrowserDownloadBegin = 2;
constexpr int kBrowserProgressChange = 3;
constexpr int kBrowserDownloadComplete = 4;
constexpr int kBrowserNavigateComplete = 5;
constexpr int kBrowserStatusTextChange = 6;
constexpr int kBrowserTitleChange = 7;

// The window that owns a browser host hears its events here.
class BrowserOwner
{
public:
    virtual ~BrowserOwner() = default;
    virtual long OnBrowserNotify(const st_BrowserNotify& /*notify*/) { return 0; }
};

} // namespace controls

// A child window that shows HTML: text written into its document, or a local HTML file it
// navigates to. Web and mail addresses (typed or clicked) leave through the safe link opener
// after the owner had its say; other schemes go nowhere. Every navigation is announced to the
// owner, which can cancel it. GUI thread; owns its text browser.
class CWebBrowserWnd : public QWidget
{
public:
    static constexpr int kBrowserId = 0xE900;

    CWebBrowserWnd();
    ~CWebBrowserWnd() override;

    bool Create(unsigned style, const CRect& rect, QWidget* parent, int id);
    bool CreateFromDlgItem(QWidget* parent, int id);

    void Navigate(const std::string& url);
    // Appends text to the current document.
    void WriteHtml(const std::string& text);
    void ClearDocument();

    QTextBrowser* Browser() const { return m_browser; }
    // The location of the document shown ("about:blank" for written text).
    const std::string& GetLocationURL() const { return m_location; }

    // Each event calls its virtual; the defaults tell the owner.
    virtual bool OnBeforeNavigate2(const std::string& url, const std::string& targetFrame,
                                   const std::uint8_t* postData, int postDataSize,
                                   const std::string& headers);
    virtual void OnDocumentComplete(const std::string& url);
    virtual void OnDownloadBegin();
    virtual void OnProgressChange(int progress, int progressMax);
    virtual void OnDownloadComplete();
    virtual void OnNavigateComplete2(const std::string& url);
    virtual void OnStatusTextChange(const std::string& text);
    virtual void OnTitleChange(const std::string& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    long Notify(st_BrowserNotify& notify);
    void OnAnchorClicked(const QUrl& url);
    void Show(const std::string& url, const std::string& path);

    QTextBrowser* m_browser = nullptr;
    std::string m_written;
    std::string m_location;
};
