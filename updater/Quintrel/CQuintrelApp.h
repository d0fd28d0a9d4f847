#pragma once
// The Quintrel program: reads its command line, finishes or undoes an installation a crash
// interrupted, and runs the dialog. GUI thread.

#include "CQuintrelDlg.h"

#include <istream>
#include <string>
#include <vector>

class CQuintrelApp
{
public:
    struct Options
    {
        CQuintrelDlg::Fields fields;
        // Presses "Update" once, answers every box with its default (its text goes to
        // standard error) and closes at the end of the run.
        bool unattended = false;
    };

    static constexpr size_t kMaxPasswordLine = 4096;

    // args without the program's name: user, password, server, port and the main program's
    // process id, and --unattended anywhere. A password "*" is the first line of input.
    static Options ParseCommandLine(const std::vector<std::string>& args, std::istream& input);

    // Runs the program in a QApplication; the exit code (the run's result when unattended).
    int InitInstance(int argc, char** argv);
};
