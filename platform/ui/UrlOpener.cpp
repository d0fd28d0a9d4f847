/*
 * Checks a link and passes it to whichever opener is installed, by default one that starts a
 * desktop helper process. A link goes through IsSafeUrl first, then GetUrlOpener().Open, which for
 * the desktop opener ends in OpenWithDesktop. Failure has two routes: a false return at once, or
 * the failedLater callback once the helper has ended badly. The installed opener is one pointer
 * shared by the whole process.
 */
#include "UrlOpener.h"

#include "Prompts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <array>
#include <cctype>
#include <memory>

namespace platform {

namespace {

class DesktopUrlOpener : public UrlOpener
{
public:
    bool Open(const std::string& url, std::function<void()> failedLater) override
    {
        // StrictMode makes a malformed address invalid instead of repairing it; FullyEncoded below
        // then yields percent-encoded ASCII.
        QUrl parsed(QString::fromLatin1(url.data(), static_cast<qsizetype>(url.size())),
                    QUrl::StrictMode);
        return parsed.isValid() &&
               OpenWithDesktop(parsed.toString(QUrl::FullyEncoded).toStdString(),
                               std::move(failedLater));
    }
};

// Not owned; null selects the desktop opener.
UrlOpener* g_opener = nullptr;

// The prefix must be in lower case, since only text is lowered.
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
        // Refuses blanks, control characters and DEL; the unsigned cast lets bytes from 0x80 up
        // pass.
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

bool OpenWithDesktop(std::string_view url, std::function<void()> failedLater)
{
    const QString target = QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()));
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Without an application object there is nothing to own the process. On this path failedLater
    // is not kept, so the return value is the only report.
    if (opener.isEmpty() || QCoreApplication::instance() == nullptr)
        return QDesktopServices::openUrl(QUrl(target));
    // The opener is watched, not left to itself: one that finds no program for the URL ends
    // in error, and the user has to be told.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Shared because both handlers below need the one callback.
    auto failed = std::make_shared<std::function<void()>>(std::move(failedLater));
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int code, QProcess::ExitStatus status) {
                         if ((code != 0 || status != QProcess::NormalExit) && *failed)
                             (*failed)();
                         // Deferred, because the process is still emitting the signal that runs
                         // this handler.
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         // A failed start emits no finished signal, so it is reported here. A
                         // crash emits both, and reporting it here too would call the callback
                         // twice.
                         if (error != QProcess::FailedToStart)
                             return;
                         if (*failed)
                             (*failed)();
                         process->deleteLater();
                     });
    // An opener that waits for the program it started is let go at exit; the program stays.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process,
                     [process] {
                         // Disconnecting first keeps the kill from being reported as a failure.
                         process->disconnect();
                         process->kill();
                         process->waitForFinished();
                     });
    // Started after the handlers are connected, so that an early failure is seen. The URL is a
    // single argument and passes through no shell.
    process->start(opener, {target});
    return true;
}

bool OpenUrl(std::string_view url)
{
    return IsSafeUrl(url) && GetUrlOpener().Open(std::string(url), {});
}

bool OpenConfiguredLink(std::string_view link, std::string_view what, std::string_view setting)
{
    std::string text(what);
    if (link.empty())
        text += " is not configured: set " + std::string(setting) + " in the configuration.";
    else if (!IsSafeUrl(link))
        text += " is not a web or mail address and is not opened: " + std::string(link);
    else
    {
        text += " could not be opened: " + std::string(link);
        // The callback owns a copy of text, as the views may be gone when it runs. An immediate
        // false falls through to the box below instead.
        if (GetUrlOpener().Open(std::string(link), [text] { MessageBox(text); }))
            return true;
    }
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

// Keeps the opener it replaces, so nested scopes must end in reverse order.
ScopedUrlOpener::ScopedUrlOpener(UrlOpener& opener) : m_previous(g_opener)
{
    g_opener = &opener;
}

ScopedUrlOpener::~ScopedUrlOpener()
{
    g_opener = m_previous;
}

} // namespace platform
