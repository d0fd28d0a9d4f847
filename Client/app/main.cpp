#include "CLoginDlg.h"
#include "CPelmoraApp.h"
#include "DesktopKeyboard.h"
#include "FontConfigLoad.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "QtPrompts.h"

#include <QApplication>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

void Usage()
{
    std::fprintf(stderr, "usage: pelmora [--logon] [CONFIG_FOLDER]\n"
                         "  --logon  press Login on the first logon dialog, with the id and\n"
                         "           password it remembered (for the demo)\n");
}

} // namespace

int main(int argc, char* argv[])
{
    FontConfigLoad fonts;
    QApplication qt(argc, argv);
    // QApplication takes the desktop's locale for the C library; numbers are written to and read
    // from files, packets and fields with a decimal point whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Pelmora");
    // The configuration folder (none: the program folder), and whether the first logon
    // dialog logs on by itself.
    std::string folder;
    bool pressLogin = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--logon") == 0)
            pressLogin = true;
        else if (argv[i][0] == '-' || !folder.empty())
        {
            Usage();
            return 2;
        }
        else
            folder = argv[i];
    }
    platform::QtPrompts prompts;
    platform::SetPrompts(&prompts);
    platform::InstallDesktopKeyboardState();
    CPelmoraApp app;
    if (pressLogin)
    {
        // Once only: a later Logon command shows the dialog as usual. With nothing remembered
        // the dialog stays open, as Login on an empty id does.
        app.SetLogonDialog([first = true]() mutable {
            if (!std::exchange(first, false))
                return void(RunLoginDlg());
            platform::OwnedDialog<CLoginDlg> dialog(nullptr);
            QTimer::singleShot(0, dialog.get(), [login = dialog.get()] { login->OnLogin(); });
            dialog.Exec();
        });
    }
    if (!app.InitInstance(folder.c_str()))
        return app.ExitInstance();
    QApplication::exec();
    return app.ExitInstance();
}
