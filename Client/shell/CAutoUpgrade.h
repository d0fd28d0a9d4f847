#pragma once
// The Upgrade command: starts the update program "quintrel" from the program folder with
// the fields user, password, server, port and our process id. The password never appears
// in the process list: its field holds kPasswordPlaceholder and the password itself is the
// first line of the program's standard input.

#include <string>

class CCfgFile;

class CAutoUpgrade
{
public:
    static constexpr const char* kProgram = "quintrel";
    static constexpr const char* kDefaultServer = "update.pelmora.net";
    static constexpr int kDefaultPort = 8989;
    static constexpr const char* kPasswordPlaceholder = "*";
    // The default password is the firm prefix followed by this number.
    static constexpr int kDefaultPasswordNumber = 517;

    struct Fields
    {
        std::string user;
        std::string password;
        std::string server;
        int port = kDefaultPort;
        int processId = 0;
    };

    // The fields from section "AutoUpdate" ("UserID", "PWD", "Server", "Port"), with the
    // firm prefix of the logged-on trader and the defaults for what is not configured.
    static Fields CollectFields(CCfgFile& cfg, const std::string& firmPrefix);
    // The command line as the program sees it, with the placeholder for the password.
    static std::string CommandLine(const Fields& fields);
    // Starts programFolder's kProgram in that folder. 0 on success, else the system's error
    // number.
    static int Launch(const Fields& fields, const std::string& programFolder);

    // The command: saves the configuration, starts the program from our own folder and
    // shows "Can not start Autoupdate, ErrorNumber:%d" when it cannot be started.
    static int Run(const std::string& firmPrefix);
};
