#include "CPelmoraApp.h"
#include "DesktopKeyboard.h"
#include "Prompts.h"
#include "QtPrompts.h"

#include <QApplication>

#include <string>

int main(int argc, char* argv[])
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName("Pelmora");
    platform::QtPrompts prompts;
    platform::SetPrompts(&prompts);
    platform::InstallDesktopKeyboardState();
    // The first argument names the configuration folder; none means the program folder.
    std::string folder = argc > 1 ? argv[1] : "";
    CPelmoraApp app;
    if (!app.InitInstance(folder.c_str()))
        return app.ExitInstance();
    QApplication::exec();
    return app.ExitInstance();
}
