#include "UrlOpener.h"

#include "Prompts.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include <array>
#include <cctype>

namespace platform {

namespace {

class DesktopUrlOpener : public UrlOpener
{
public:
    bool Open(const std::string& url) override
    {
        QUrl parsed(QString::fromLatin1(url.data(), static_cast<qsizetype>(url.size())),
                    QUrl::StrictMode);
        return parsed.isValid() && QDesktopServices::openUrl(parsed);
    }
};

UrlOpener* g_opener = nullptr;

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
        {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsSafeUrl(std::string_view url)
{
    for (char c : url)
    {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F)
        {
            return false;
        }
    }
    constexpr std::array<std::string_view, 3> kSchemes{"http://", "https://", "mailto:"};
    for (std::string_view scheme : kSchemes)
    {
        if (StartsWithNoCase(url, scheme) && url.size() > scheme.size())
        {
            return true;
        }
    }
    return false;
}

bool OpenUrl(std::string_view url)
{
    return IsSafeUrl(url) && GetUrlOpener().Open(std::string(url));
}

bool OpenConfiguredLink(std::string_view link, std::string_view what, std::string_view setting)
{
    std::string text(what);
    if (link.empty())
        text += " is not configured: set " + std::string(setting) + " in the configuration.";
    else if (!IsSafeUrl(link))
        text += " is not a web or mail address and is not opened: " + std::string(link);
    else if (!GetUrlOpener().Open(std::string(link)))
        text += " could not be opened: " + std::string(link);
    else
        return true;
    MessageBox(text);
    return false;
}

UrlOpener& GetUrlOpener()
{
    static DesktopUrlOpener desktop;
    return g_opener != nullptr ? *g_opener : desktop;
}

void SetUrlOpener(UrlOpener* opener)
{
    g_opener = opener;
}

ScopedUrlOpener::ScopedUrlOpener(UrlOpener& opener) : m_previous(g_opener)
{
    g_opener = &opener;
}

ScopedUrlOpener::~ScopedUrlOpener()
{
    g_opener = m_previous;
}

} // namespace platform
