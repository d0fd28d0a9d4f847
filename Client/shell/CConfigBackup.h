#pragma once
// The Backup and Restore commands: the settings files of the configuration folder (names
// holding ".cfg", ".dsk" or ".htk") and the configured hotkey file go into a zip archive, and
// come back from one. Every question and message goes through the prompt service.

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CCfgFile;

class CConfigBackup
{
public:
    // Over the given folder (ending with '/') and configuration store.
    CConfigBackup(std::string configFolder, CCfgFile& cfg);
    // Over the system's configuration folder and the process-wide store.
    CConfigBackup();

    // Called after a restore to load the restored hotkey file again.
    void SetHotKeyReload(std::function<void()> reload) { m_reloadHotKeys = std::move(reload); }

    // Asks for the archive, saves the configuration and writes the archive. True when the
    // archive was written and reported.
    bool Backup();
    // Asks for the archive and for confirmation, restores the files and reads the
    // configuration again. True when restored; a refused or broken archive changes nothing.
    bool Restore();

    // The settings files of the folder (names holding ".cfg", ".dsk" or ".htk", but for the
    // temporaries of unfinished saves), sorted by name.
    static std::vector<std::string> ListSettingsFiles(const std::string& folder);

private:
    std::string m_folder;
    CCfgFile& m_cfg;
    std::function<void()> m_reloadHotKeys;
};
