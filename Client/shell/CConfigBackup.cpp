/*
 * Packs the settings files of one folder into a zip archive and unpacks such an archive over that
 * folder. Both directions ask for the archive first and stop silently when no name comes back.
 * Backup saves the store before it lists the files, and Restore reloads the store after unpacking,
 * so that memory and disk agree. The store is held by reference and must outlive this object.
 */
#include "CConfigBackup.h"

#include "CCfgFile.h"
#include "CSystem.h"
#include "FileSave.h"
#include "Folders.h"
#include "PelZip.h"
#include "Prompts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The format must hold exactly one %s, which takes the path. The buffer leaves 200 bytes for the
// words around it, and longer text is cut.
void ShowMessage(const char* format, const std::string& path, unsigned type = MB_OK)
{
    char text[kZipPathSize + 200];
    std::snprintf(text, sizeof text, format, path.c_str());
    platform::MessageBox(text, "Pelmora", type);
}

} // namespace

CConfigBackup::CConfigBackup(std::string configFolder, CCfgFile& cfg)
    : m_folder(platform::AsFolder(configFolder)), m_cfg(cfg)
{
}

CConfigBackup::CConfigBackup() : CConfigBackup(GetSystem().GetConfigFolder(), *CCfgFile::GetCfg())
{
}

// The folder must end with '/', since names are appended to it directly. One that cannot be opened
// gives an empty list.
std::vector<std::string> CConfigBackup::ListSettingsFiles(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir))
    {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Matches anywhere in the name, so "Config.cfg.bak" is listed too.
        if (name.find(".cfg") == std::string::npos && name.find(".dsk") == std::string::npos &&
            name.find(".htk") == std::string::npos)
            continue;
        // What a killed save left ("Config.cfg.tmp-a1B2c3") is half a file, no setting.
        if (platform::IsSaveTemp(name))
            continue;
        struct stat info
        {
        };
        // Leaves out directories with a matching name; stat follows links, so a link to a regular
        // file counts.
        if (::stat((folder + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        names.push_back(std::move(name));
    }
    ::closedir(dir);
    // The order readdir gives is unspecified; sorting makes it repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool CConfigBackup::Backup()
{
    char archive[kZipPathSize] = {};
    if (GetBkpFileName(archive) != 0)
        return false;
    m_cfg.SaveCfg(nullptr);

    int handle = OpenZipFile(archive);
    if (handle <= 0)
    {
        ShowMessage("Backup Error:the desktop file can not be created!\r\n  %s!", archive,
                    MB_OK | MB_ICONERROR);
        return false;
    }
    bool added = true;
    for (const std::string& name : ListSettingsFiles(m_folder))
    {
        std::string path = m_folder + name;
        if (AddFileToZip(handle, path.data(), nullptr) != 0)
        {
            added = false;
            break;
        }
    }
    // An unset hotkey file means the default one of the folder, already listed above.
    std::string hotKeys = platform::ToSlashes(m_cfg.Get("HOTKEY", "FILE"));
    if (added && !hotKeys.empty())
    {
        // A path starting with '/' is taken as it is, and anything else is relative to the
        // configuration folder.
        std::string path = hotKeys.front() == '/' ? hotKeys : m_folder + hotKeys;
        added = AddFileToZip(handle, path.data(), nullptr) == 0;
    }
    // Closed even after a failed add, so the handle is always given back. A failed close counts as
    // a failed backup.
    bool written = CloseZipFile(handle) == 0;
    if (!added || !written)
    {
        ShowMessage("Backup Error:the desktop file can not be written!\r\n  %s!", archive,
                    MB_OK | MB_ICONERROR);
        return false;
    }
    ShowMessage("Backup has been saved to desktop file: %s successfully!", archive);
    return true;
}

bool CConfigBackup::Restore()
{
    char archive[kZipPathSize] = {};
    if (GetRestoreFileName(archive) != 0)
        return false;
    char question[kZipPathSize + 200];
    std::snprintf(question, sizeof question,
                  "You will restore configuration information from the desktop file:\r\n  %s\r\n"
                  "  Continue?",
                  archive);
    if (platform::MessageBox(question, "Pelmora", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    // The restored file replaces the store: no commit may write the old store over it, nor
    // the store half read.
    CSystem& system = GetSystem();
    system.HoldCfgCommits();
    const bool unzipped = UnzipToFolderWithPassword(archive, nullptr, m_folder.c_str()) == 0;
    if (unzipped)
    {
        // Emptied first, so that entries the restored file lacks do not linger.
        m_cfg.RmAll();
        m_cfg.ReadFile((m_folder + "Config.cfg").c_str());
    }
    // Released on success and failure alike, and before any message box, so commits do not wait
    // for the user.
    system.ReleaseCfgCommits();
    if (!unzipped)
    {
        ShowMessage("Restore Error:configuration file can not be opened!\r\n  %s!", archive,
                    MB_OK | MB_ICONERROR);
        return false;
    }
    // Runs once the store is read again, so the callback sees the restored settings. Calling an
    // empty std::function would throw, hence the test.
    if (m_reloadHotKeys)
        m_reloadHotKeys();
    ShowMessage("The configuration have been restored from the desktop file successfully:\r\n %s!",
                archive);
    return true;
}
