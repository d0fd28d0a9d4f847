#include "CAutoUpgrade.h"

#include "CCfgFile.h"
#include "CSystem.h"
#include "Folders.h"
#include "Prompts.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

CAutoUpgrade::Fields CAutoUpgrade::CollectFields(CCfgFile& cfg, const std::string& firmPrefix)
{
    Fields fields;
    fields.server = cfg.Get("AutoUpdate", "Server");
    if (fields.server.empty())
        fields.server = kDefaultServer;
    int port = std::atoi(cfg.Get("AutoUpdate", "Port"));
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
    std::snprintf(text, sizeof text, "%s %s %s %d %d", fields.user.c_str(), kPasswordPlaceholder,
                  fields.server.c_str(), fields.port, fields.processId);
    return text;
}

int CAutoUpgrade::Launch(const Fields& fields, const std::string& programFolder)
{
    std::string folder = platform::AsFolder(programFolder);
    std::string program = folder + kProgram;
    std::string line = fields.password + "\n";
    if (line.size() > 4096 || line.find('\n') != line.size() - 1)
        return EINVAL;

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return errno;
    // The whole line fits the pipe, so it is written before the program starts: no wait,
    // and no broken pipe should the program end without reading it.
    if (::write(pipeEnds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    {
        int error = errno != 0 ? errno : EIO;
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return error;
    }
    ::close(pipeEnds[1]);

    std::string port = std::to_string(fields.port);
    std::string processId = std::to_string(fields.processId);
    std::string placeholder = kPasswordPlaceholder;
    std::vector<char*> argv{program.data(),
                            const_cast<char*>(fields.user.c_str()),
                            placeholder.data(),
                            const_cast<char*>(fields.server.c_str()),
                            port.data(),
                            processId.data(),
                            nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[0]);
    if (error != 0)
        return error;
    // The program outlives the wait only when it ends us first; reap it otherwise.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return 0;
}

int CAutoUpgrade::Run(const std::string& firmPrefix)
{
    CCfgFile& cfg = *CCfgFile::GetCfg();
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
