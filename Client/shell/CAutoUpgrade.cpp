/*
 * Gathers the update program's settings from the configuration store, fills the gaps with defaults
 * and starts that program as a detached process. Run is the entry point: it saves the store,
 * passes the result of CollectFields to Launch and reports a non-zero error number. The password
 * travels apart from the arguments, through standard input.
 */
#include "CAutoUpgrade.h"

#include "CCfgFile.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "Folders.h"
#include "Process.h"
#include "Prompts.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

CAutoUpgrade::Fields CAutoUpgrade::CollectFields(CCfgFile& cfg, const std::string& firmPrefix)
{
    Fields fields;
    fields.server = cfg.Get("AutoUpdate", "Server");
    if (fields.server.empty())
        fields.server = kDefaultServer;
    // No port, or a text that is none, is the default.
    std::int32_t port = 0;
    core::ReadWhole(cfg.Get("AutoUpdate", "Port"), 1, 65535, port);
    fields.port = port > 0 ? port : kDefaultPort;
    fields.user = cfg.Get("AutoUpdate", "UserID");
    if (fields.user.empty())
        fields.user = firmPrefix;
    fields.password = cfg.Get("AutoUpdate", "PWD");
    if (fields.password.empty())
        fields.password = firmPrefix + std::to_string(kDefaultPasswordNumber);
    fields.processId = static_cast<int>(::getpid());
    return fields;
}

std::string CAutoUpgrade::CommandLine(const Fields& fields)
{
    char text[1200];
    // Launch builds its own argument list in this same order, so the two must change together.
    // Text beyond the buffer is cut.
    std::snprintf(text, sizeof text, "%s %s %s %d %d", fields.user.c_str(), kPasswordPlaceholder,
                  fields.server.c_str(), fields.port, fields.processId);
    return text;
}

int CAutoUpgrade::Launch(const Fields& fields, const std::string& programFolder)
{
    std::string folder = platform::AsFolder(programFolder);
    std::string line = fields.password + "\n";
    // The receiver reads the password as one line, so the only newline may be the one just added.
    // A password "a\nb" has its first newline at 1, not 3, and is refused before anything starts.
    if (line.find('\n') != line.size() - 1)
        return EINVAL;
    platform::ProcessStart start;
    start.program = folder + kProgram;
    start.arguments = {fields.user, kPasswordPlaceholder, fields.server,
                       std::to_string(fields.port), std::to_string(fields.processId)};
    start.folder = folder;
    start.input = line;
    return platform::StartDetached(start);
}

int CAutoUpgrade::Run(const std::string& firmPrefix)
{
    CCfgFile& cfg = *CCfgFile::GetCfg();
    // Saved before the start, so the new process finds the current settings on disk.
    cfg.SaveCfg(nullptr);
    int error = Launch(CollectFields(cfg, firmPrefix), GetSystem().GetProgramFolder());
    if (error != 0)
    {
        char text[80];
        std::snprintf(text, sizeof text, "Can not start Autoupdate, ErrorNumber:%d", error);
        platform::MessageBox(text, "Pelmora", MB_OK | MB_ICONERROR);
    }
    return error;
}
