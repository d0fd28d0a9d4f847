// The program bench_startup starts once for each start of ours it measures, in a process of
// its own.
//   bench_startup_child ours CONFIG_FOLDER [Qt options]: the program as scripts/demo runs it,
//       the demo trader logged on by the logon dialog's answer; prints "painted" when the
//       event loop is about to wait after a paint that came once the program was logged on to
//       the order and quote servers and had loaded its default desktop.
// Then each line "sync" on standard input is answered "synced N" (N: the quote packets the
// program took) from the event loop; the process ends when its input closes.
#include "CLoginDlg.h"
#include "CPelmoraApp.h"
#include "DesktopKeyboard.h"
#include "FontConfigLoad.h"
#include "OrderServerLink.h"
#include "PaintReport.h"
#include "Prompts.h"
#include "QuoteManagerLink.h"
#include "ScriptedPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int RunOurs(int argc, char** argv, const char* folder)
{
    FontConfigLoad fonts;
    startup::PaintCountingApp qt(argc, argv);
    // As the program's main: numbers in files and packets use a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Pelmora");
    // Every box answered as the scripted prompts do, so no modal box waits for a user; the
    // logon dialog gets the demo trader's id and password and its Login pressed.
    platform::ScriptedPrompts prompts;
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<CLoginDlg*>(dialog);
        dlg->findChild<QLineEdit*>(QString::number(CLoginDlg::kIdEditId))->setText("SIM.trader1");
        dlg->findChild<QLineEdit*>(QString::number(CLoginDlg::kPasswordId))->setText("pass1");
        dlg->findChild<QPushButton*>(QString::number(CLoginDlg::kLoginId))->click();
    });
    platform::SetPrompts(&prompts);
    platform::InstallDesktopKeyboardState();
    CPelmoraApp app;
    bool paintedAfterLoad = false;
    // Started: logged on to the order and quote servers, the default desktop loaded, and a
    // paint since.
    qt.onPaint = [&app, &paintedAfterLoad] {
        paintedAfterLoad |= app.IsDesktopLoaded() && net::GetOrderServerLink().IsLoggedOn() &&
                            net::GetQuoteManagerLink().AllLoggedOn();
    };
    startup::ReportFromEventLoop([&paintedAfterLoad] { return paintedAfterLoad; },
                                 [] { return net::GetQuoteManagerLink().GetTrafficCount(); });
    if (!app.InitInstance(folder))
        return 1;
    QApplication::exec();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "ours") == 0)
    {
        const std::string folder = argv[2];
        // Qt takes the options after the folder; argv[0] stays the program.
        argv[2] = argv[0];
        return RunOurs(argc - 2, argv + 2, folder.c_str());
    }
    std::fprintf(stderr, "usage: bench_startup_child ours CONFIG_FOLDER [Qt options]\n");
    return 2;
}
