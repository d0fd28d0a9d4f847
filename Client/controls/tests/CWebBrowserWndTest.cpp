/*
 * Drives a browser control inside a plain host window and checks what its owner is told, what the
 * page shows and which addresses reach the URL opener. The fixture creates the control under the
 * host, which turns each notification into a string, so a test compares a whole sequence at once.
 * Creation itself already announces a blank page, so tests clear the list before the navigation
 * they measure.
 */
#include "CWebBrowserWnd.h"

#include "DlgItem.h"
#include "TempFolder.h"
#include "UrlOpener.h"
#include "WindowStyles.h"

#include <QTextBrowser>

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct Host : QWidget, controls::BrowserOwner
{
    std::vector<std::string> events;
    std::string cancelUrl;

    // Builds one line from the code and whichever parts are filled: a navigation gives "0
    // about:blank", a title "7 'Help'", progress "3 100/100". Returning 1 cancels, and only the
    // before-navigate notification for cancelUrl gets that answer.
    long OnBrowserNotify(const st_BrowserNotify& n) override
    {
        EXPECT_EQ(n.idFrom, 77);
        EXPECT_EQ(n.postData, nullptr);
        std::string line = std::to_string(n.code);
        if (!n.url.empty())
        {
            line += " " + n.url;
        }
        if (!n.text.empty())
        {
            line += " '" + n.text + "'";
        }
        if (n.progressMax != 0)
        {
            line += " " + std::to_string(n.progress) + "/" + std::to_string(n.progressMax);
        }
        events.push_back(line);
        return n.code == controls::kBrowserBeforeNavigate && n.url == cancelUrl ? 1 : 0;
    }
};

struct Fixture
{
    Host host;
    CWebBrowserWnd* browser = new CWebBrowserWnd;
    platform::RecordingUrlOpener opener;
    // Declared after opener so that it is destroyed first and never outlives the recorder it was
    // given.
    platform::ScopedUrlOpener installed{opener};

    Fixture()
    {
        host.resize(300, 200);
        EXPECT_TRUE(browser->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 77));
    }
    std::string Text() const { return browser->Browser()->toPlainText().toStdString(); }
};

} // namespace

TEST(WebBrowserHost, AnnouncesANavigationInOrderAndShowsTheFile)
{
    Fixture f;
    EXPECT_EQ(f.host.events, (std::vector<std::string>{"0 about:blank", "2", "5 about:blank",
                                                       "3 100/100", "4", "1 about:blank"}));
    platform::TempFolder temp;
    std::string path = temp.Path() + "/page.html";
    // The temporary stream closes at the end of this statement, so the page is complete on disk
    // before it is loaded.
    std::ofstream(path) << "<html><head><title>Help</title></head><body>Hello</body></html>";

    f.host.events.clear();
    f.browser->Navigate(path);
    EXPECT_EQ(f.host.events, (std::vector<std::string>{"0 " + path, "2", "5 " + path, "7 'Help'",
                                                       "3 100/100", "4", "1 " + path}));
    EXPECT_EQ(f.Text(), "Hello");
    EXPECT_EQ(f.browser->GetLocationURL(), path);

    f.host.events.clear();
    f.browser->Navigate(path + ".missing");
    EXPECT_EQ(f.host.events, std::vector<std::string>{"0 " + path + ".missing"});
    EXPECT_EQ(f.Text(), "Hello") << "a missing file leaves the page";
}

TEST(WebBrowserHost, OwnerCancelsAndOnlyWebAddressesLeave)
{
    Fixture f;
    platform::TempFolder temp;
    std::string path = temp.Path() + "/page.html";
    std::ofstream(path) << "<p>Secret</p>";
    f.host.cancelUrl = path;
    f.host.events.clear();
    f.browser->Navigate(path);
    EXPECT_EQ(f.host.events, std::vector<std::string>{"0 " + path}) << "cancelled";
    EXPECT_EQ(f.Text(), "");

    f.browser->Navigate("https://example.com/news");
    f.browser->Navigate("javascript:alert(1)");
    f.host.cancelUrl = "http://cancelled.example.com/";
    f.browser->Navigate(f.host.cancelUrl);
    // The script address is refused and the http one is cancelled by the owner, so only the first
    // of the three gets through.
    EXPECT_EQ(f.opener.opened, std::vector<std::string>{"https://example.com/news"});

    emit f.browser->Browser()->anchorClicked(QUrl("mailto:desk@example.com"));
    EXPECT_EQ(f.opener.opened.back(), "mailto:desk@example.com");
}

TEST(WebBrowserHost, WritesAppendToTheDocumentUntilCleared)
{
    CWebBrowserWnd orphan;
    orphan.WriteHtml("<p>lost</p>");
    EXPECT_EQ(orphan.Browser(), nullptr) << "nothing to write into before creation";

    Fixture f;
    f.browser->WriteHtml("<b>One</b>");
    f.browser->WriteHtml(" two");
    EXPECT_EQ(f.Text(), "One two");
    f.browser->ClearDocument();
    EXPECT_EQ(f.Text(), "");
    f.browser->WriteHtml("three");
    EXPECT_EQ(f.Text(), "three");

    // Qt holds back resize events while a widget is hidden, so the host must be shown for the
    // inner browser to follow at once.
    f.host.show();
    f.browser->resize(400, 300);
    EXPECT_EQ(f.browser->Browser()->geometry(), QRect(0, 0, 400, 300));
}
