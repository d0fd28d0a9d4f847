#pragma once
// The one way the program opens a link that came from outside (a data file, a page): web and
// mail addresses go to the desktop's own handler; anything else (files, programs, other
// schemes, texts with blanks or control characters) is refused and never reaches a shell. The
// desktop opener is installed by default; tests install a recording one.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // Opens an address that IsSafeUrl accepted; false when the desktop could not. When the
    // desktop's opener starts but then fails (it finds no browser, say), failedLater is called
    // on the GUI thread.
    virtual bool Open(const std::string& url, std::function<void()> failedLater) = 0;
};

// Keeps what it was asked to open, opens nothing.
class RecordingUrlOpener : public UrlOpener
{
public:
    bool Open(const std::string& url, std::function<void()> failedLater) override
    {
        (void)failedLater;
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// Hands a URL (a "file:" URL for a file or folder) to the desktop's opener, "xdg-open" when
// there is one, as it is; the callers check what they pass. False when no opener could be
// started; failedLater (when set) is called on the GUI thread when the opener ends in error.
bool OpenWithDesktop(std::string_view url, std::function<void()> failedLater);

// True for an http, https or mailto address (scheme in any case) with something after the
// scheme and no blank or control character anywhere.
bool IsSafeUrl(std::string_view url);

// Hands a safe address to the installed opener; false (and nothing opened) otherwise.
bool OpenUrl(std::string_view url);

// Opens a link of the configuration, or tells the user through the prompt service why
// nothing opens: none is configured (what, "The home page", and setting, the section and key
// to set), it is not a web or mail address, or the desktop could not open it (also when that
// is known only later).
bool OpenConfiguredLink(std::string_view link, std::string_view what, std::string_view setting);

UrlOpener& GetUrlOpener();
// Installs opener (not owned); null restores the desktop opener.
void SetUrlOpener(UrlOpener* opener);

class ScopedUrlOpener
{
public:
    explicit ScopedUrlOpener(UrlOpener& opener);
    ~ScopedUrlOpener();
    ScopedUrlOpener(const ScopedUrlOpener&) = delete;
    ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;

private:
    UrlOpener* m_previous;
};

} // namespace platform
