// quintrel USER PASSWORD SERVER PORT PROCESS_ID [--unattended]: the update program that
// Pelmora's Auto Upgrade starts from its own folder. A password "*" is read from the first
// line of standard input.
#include "CQuintrelApp.h"

#include <QApplication>

#include <clocale>

int main(int argc, char* argv[])
{
    QApplication qt(argc, argv);
    // QApplication takes the desktop's locale for the C library; numbers are written to and read
    // from files, packets and fields with a decimal point whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Quintrel");
    CQuintrelApp app;
    return app.InitInstance(argc, argv);
}
