/*
 * Resolves the program and configuration folders, formats local times and expands date codes in
 * file names. InitFolders comes before SetConfigFolder, because an empty command line copies the
 * program folder as it stands at that moment. The clock and local-time conversion come from the
 * platform layer, and relative file patterns are put behind the program folder.
 */
#include "CAppEnv.h"

#include "Clock.h"
#include "Folders.h"
#include "Prompts.h"

#include <cstdio>

namespace {

std::string Format(const char* format, std::time_t t)
{
    if (t <= 0)
        t = platform::Now();
    std::tm local = platform::LocalTime(t);
    char text[32];
    // strftime returns 0 when the text doesn't fit and leaves the buffer's content unspecified, so
    // an empty string goes back instead. The longest format used here needs 17 characters plus the
    // terminator.
    if (std::strftime(text, sizeof text, format, &local) == 0)
        return {};
    return text;
}

std::string TwoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

void CAppEnv::InitFolders()
{
    std::string file = platform::ProgramFile();
    if (file.empty())
    {
        platform::MessageBox("Get the modifile name error!");
        return;
    }
    // A folder already set (SetProgramFolder) is kept: tests and relocated layouts use it.
    if (m_programFolder.empty())
        m_programFolder = platform::ProgramFolder();
    m_moduleName = std::string(platform::BaseName(file));
    // Each part is masked to one byte so that a large number can't spill into its neighbour: 2, 5,
    // 300 and 1 pack as 0x02052C01.
    m_version = static_cast<uint32_t>(PELMORA_VERSION_MAJOR & 0xFF) << 24 |
                static_cast<uint32_t>(PELMORA_VERSION_MINOR & 0xFF) << 16 |
                static_cast<uint32_t>(PELMORA_VERSION_BUILD & 0xFF) << 8 |
                static_cast<uint32_t>(PELMORA_VERSION_REVISION & 0xFF);
}

void CAppEnv::SetConfigFolder(const char* commandLine)
{
    std::string line = commandLine ? commandLine : "";
    m_configFolder = line.empty() ? m_programFolder : platform::AsFolder(line.substr(0, 298));
    // The user's other files live here: file dialogs start here too.
    platform::SetFileFolder(m_configFolder);
}

void CAppEnv::SetProgramFolder(const std::string& folder)
{
    m_programFolder = platform::AsFolder(folder);
}

std::string CAppEnv::FmtDateTime(std::time_t t)
{
    return Format("%m/%d/%y %H:%M:%S", t);
}

std::string CAppEnv::FmtTime(std::time_t t)
{
    return Format("%H:%M:%S", t);
}

std::string CAppEnv::GetDateStamp()
{
    return Format("%y%m%d", platform::Now());
}

bool CAppEnv::IsSameDay(std::time_t t1, std::time_t t2)
{
    if (t1 <= 0 || t2 <= 0)
        return false;
    std::tm a = platform::LocalTime(t1);
    std::tm b = platform::LocalTime(t2);
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

std::time_t CAppEnv::GetLocalMidnight()
{
    std::time_t now = platform::Now();
    std::tm local = platform::LocalTime(now);
    return now - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

std::string CAppEnv::ExpandFileName(const char* pattern, std::time_t t) const
{
    std::string text = pattern ? pattern : "";
    if (text.empty())
        return m_programFolder + "file1";
    // A leading slash of either kind, or a colon in second place as in "D:\logs", makes the
    // pattern absolute and keeps the program folder out of the result.
    bool absolute = text[0] == '/' || text[0] == '\\' || (text.size() > 1 && text[1] == ':');
    std::string result = absolute ? std::string() : m_programFolder;

    std::time_t reference = t ? t : platform::Now();
    std::tm now = platform::LocalTime(reference);
    std::time_t before = reference - 86400;
    std::tm previous = platform::LocalTime(before);
    // The business day before skips weekends only, not holidays. From a Monday, one day back is
    // Sunday and two more give Friday; from a Sunday, one day back is Saturday and one more gives
    // Friday.
    if (previous.tm_wday == 0)
        previous = platform::LocalTime(before - 2 * 86400);
    else if (previous.tm_wday == 6)
        previous = platform::LocalTime(before - 86400);

    for (size_t i = 0; i < text.size(); ++i)
    {
        // A '%' at the very end has no code after it and is copied like a plain character.
        if (text[i] != '%' || i + 1 >= text.size())
        {
            result += text[i];
            continue;
        }
        char code = text[i + 1];
        switch (code)
        {
        case 'Y':
            result += std::to_string(now.tm_year + 1900);
            break;
        case 'y':
            result += TwoDigits(now.tm_year % 100);
            break;
        case 'm':
            result += TwoDigits(now.tm_mon + 1);
            break;
        case 'd':
            result += TwoDigits(now.tm_mday);
            break;
        case 'H':
            result += TwoDigits(now.tm_hour);
            break;
        case 'M':
            result += TwoDigits(now.tm_min);
            break;
        case 'S':
            result += TwoDigits(now.tm_sec);
            break;
        case 'X':
            result += std::to_string(previous.tm_year + 1900);
            break;
        case 'x':
            result += TwoDigits(previous.tm_year % 100);
            break;
        case 'l':
            result += TwoDigits(previous.tm_mon + 1);
            break;
        case 'c':
            result += TwoDigits(previous.tm_mday);
            break;
        default:
            // Any other '%' pair is copied as it stands.
            result += '%';
            result += code;
            break;
        }
        // Passes the '%', and the loop's own increment then passes the code. An unknown pair is
        // consumed whole too, so "%%d" stays "%%d" and yields no date.
        ++i;
    }
    return platform::ToSlashes(result);
}
