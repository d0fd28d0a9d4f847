#pragma once
// The program's identity: its file, version and folders, with the date helpers built on
// them. The base of the system object; its folders are set once at start-up.

#include <cstdint>
#include <ctime>
#include <string>

class CAppEnv
{
public:
    CAppEnv() = default;
    virtual ~CAppEnv() = default;

    // Program folder, module name and version of the running program. Shows "Get the
    // modifile name error!" when the program's path cannot be resolved, and continues. A
    // program folder set before is kept.
    void InitFolders();
    // The configuration folder: commandLine (first 298 characters, '\' read as '/', a '/'
    // appended when missing), or the program folder when commandLine is empty.
    void SetConfigFolder(const char* commandLine);
    void SetProgramFolder(const std::string& folder);

    const std::string& GetProgramFolder() const { return m_programFolder; }
    const std::string& GetConfigFolder() const { return m_configFolder; }
    const std::string& GetModuleName() const { return m_moduleName; }
    // major << 24 | minor << 16 | build << 8 | revision.
    uint32_t GetVersion() const { return m_version; }
    // major << 8 | minor.
    uint32_t GetShortVersion() const { return m_version >> 16; }

    // Local "%m/%d/%y %H:%M:%S" and "%H:%M:%S"; a time of 0 or less means now.
    static std::string FmtDateTime(std::time_t t);
    static std::string FmtTime(std::time_t t);
    // Today's local date as "yymmdd".
    static std::string GetDateStamp();
    // True when both times are positive and fall on the same local day.
    static bool IsSameDay(std::time_t t1, std::time_t t2);
    // Now minus the local time of day.
    static std::time_t GetLocalMidnight();

    // A file name from a pattern with date codes (%Y %y %m %d %H %M %S of t, or now when t is
    // 0; %X %x %l %c of the business day before). A relative pattern lies in the program
    // folder; an empty one gives the program folder's "file1".
    std::string ExpandFileName(const char* pattern, std::time_t t) const;

private:
    std::string m_programFolder;
    std::string m_configFolder;
    std::string m_moduleName;
    uint32_t m_version = 0;
};
