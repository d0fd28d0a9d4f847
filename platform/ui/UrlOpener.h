#pragma once
// The one way the program opens a link that came from outside (a data file, a page): web and
// mail addresses go to the desktop's own handler; anything else (files, programs, other
// schemes, texts with blanks or control characters) is refused and never reaches a shell. The
// desktop opener is installed by default; tests install a recording one.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // Opens an address that IsSafeUrl accepted; false when the desktop could not.
    virtual bool Open(const std::string& url) = 0;
};

// Keeps what it was asked to open, opens nothing.
class RecordingUrlOpener : public UrlOpener
{
public:
    bool Open(const std::string& url) override
    {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// True for an http, https or mailto address (scheme in any case) with something after the
// scheme and no blank or control character anywhere.
bool IsSafeUrl(std::string_view url);

// Hands a safe address to the installed opener; false (and nothing opened) otherwise.
bool OpenUrl(std::string_view url);

// Opens a link of the configuration, or tells the user through the prompt service why
// nothing opens: none is configured (what, "The home page", and setting, the section and key
// to set), it is not a web or mail address, or the desktop could not open it.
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
