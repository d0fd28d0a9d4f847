// quintrel USER PASSWORD SERVER PORT PROCESS_ID [--unattended]: the update program that
// Pelmora's Auto Upgrade starts from its own folder. A password "*" is read from the first
// line of standard input.
#include "CQuintrelApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qt(argc, argv);
    QApplication::setApplicationName("Quintrel");
    CQuintrelApp app;
    return app.InitInstance(argc, argv);
}
