/*
 * Turns the command line into the dialog's fields and runs the dialog, either for a user or
 * unattended. InitInstance first recovers the installation in the program's folder, then parses,
 * installs the prompts that fit the mode and enters the dialog's loop. An unattended run starts
 * itself from a timer inside that loop and hands the dialog's exit code back.
 */
#include "CQuintrelApp.h"

#include "Folders.h"
#include "Installation.h"
#include "Prompts.h"
#include "QtPrompts.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

// The prompts of an unattended run: each box is answered with its default, its text written
// to standard error.
class StderrPrompts : public platform::Prompts
{
public:
    // The view need not end in a zero byte, so its length is passed to the format.
    int MessageBox(std::string_view text, std::string_view, unsigned type) override
    {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        return platform::DefaultAnswer(type);
    }
    // Choosers and modal boxes are answered as cancelled, so an unattended run does not wait for a
    // user.
    bool ChooseFile(const platform::FileRequest&, std::string&) override { return false; }
    bool ChooseFolder(const platform::FolderRequest&, std::string&) override { return false; }
    int RunModal(const platform::ModalRequest&) override { return IDCANCEL; }
};

} // namespace

// The flag is taken out first, so it does not shift the positions: u * s --unattended gives user
// u, a password from input, server s, an empty port and process id 0.
CQuintrelApp::Options CQuintrelApp::ParseCommandLine(const std::vector<std::string>& args,
                                                     std::istream& input)
{
    Options options;
    std::vector<std::string> fields;
    for (const auto& arg : args)
    {
        if (arg == "--unattended")
            options.unattended = true;
        else
            fields.push_back(arg);
    }
    // Pads missing fields with empty strings so the five indexes below exist; further ones are
    // ignored.
    fields.resize(std::max<size_t>(fields.size(), 5));
    options.fields.user = fields[0];
    options.fields.password = fields[1];
    options.fields.server = fields[2];
    options.fields.port = fields[3];
    options.fields.processId = std::atoi(fields[4].c_str());
    if (options.fields.password == "*")
    {
        std::string line;
        char c = 0;
        // Ends at a newline, at the end of input or at the limit, whichever comes first.
        while (line.size() < kMaxPasswordLine && input.get(c) && c != '\n')
            line.push_back(c);
        // Input with Windows line ends leaves a carriage return that would become part of the
        // password.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        options.fields.password = line;
    }
    return options;
}

int CQuintrelApp::InitInstance(int argc, char** argv)
{
    platform::QtPrompts interactive;
    StderrPrompts unattended;
    std::string programFolder = platform::ProgramFolder();
    if (programFolder.empty())
    {
        platform::ScopedPrompts prompts(interactive);
        platform::MessageBox("Get the modifile name error!", "Quintrel", MB_OK);
        return 1;
    }
    // Runs before the dialog exists, so an update does not begin on a half-finished installation.
    quintrel::RecoverInstallation(programFolder);

    Options options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cin);
    // The cast gives both branches one type. The prompts are declared before the dialog and so
    // outlive it.
    platform::ScopedPrompts prompts(options.unattended ? static_cast<platform::Prompts&>(unattended)
                                                       : interactive);
    CQuintrelDlg dialog(programFolder, options.fields);
    if (options.unattended)
    {
        dialog.SetCloseAtEnd(true);
        // Fires once exec runs the event loop; a reject before exec would not close the dialog.
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.OnStart();
            // If no run began, there is no end of run to close the dialog, and exec would not
            // return.
            if (!dialog.Running())
                dialog.reject();
        });
    }
    dialog.exec();
    // Interactive use returns 0 whatever the update's result.
    return options.unattended ? dialog.ExitCode() : 0;
}
