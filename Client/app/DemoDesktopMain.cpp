// demo_desktop DESCRIPTION OUTPUT: writes the demo's default desktop from its description.
#include "CCfgFile.h"
#include "CPelmoraApp.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "DemoDesktop.h"
#include "QtChartEngine.h"
#include "TempFolder.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: demo_desktop DESCRIPTION OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<DemoWindow> windows;
    std::string error;
    if (!in || !DemoDesktop::Parse(text.str(), windows, error))
    {
        std::fprintf(stderr, "demo_desktop: %s: %s\n", argv[1],
                     error.empty() ? "cannot read" : error.c_str());
        return 1;
    }

    QApplication app(argc, argv);
    // QApplication takes the desktop's locale for the C library; numbers are written to and read
    // from files, packets and fields with a decimal point whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    // The windows read their settings from a copy of the demo's configuration beside the
    // description, so its book panels keep the demo's colours, font and depths.
    platform::TempFolder folder;
    GetSystem().SetProgramFolder(folder.Path());
    GetSystem().SetConfigFolder(folder.Path().c_str());
    const std::string description = argv[1];
    const std::size_t slash = description.find_last_of('/');
    const std::string config =
        (slash == std::string::npos ? std::string() : description.substr(0, slash + 1)) +
        "Config.cfg";
    platform::WriteWholeFile(folder / "Config.cfg", platform::ReadWholeFile(config));
    Tovalin_GetCfg()->ReadFile((folder / "Config.cfg").c_str());
    GetSystem().ReadLevel2Settings();
    InitSymbolStore(64);
    // Charts keep their settings in the desktop, written by the chart engine.
    platform::QtChartEngine charts;
    platform::SetChartEngine(&charts);
    CPelmoraApp::StartWindowClasses();
    const bool written = DemoDesktop::Write(windows, argv[2], error);
    CPelmoraApp::StopWindowClasses();
    platform::SetChartEngine(nullptr);
    FreeSymbolStore();
    if (!written)
    {
        std::fprintf(stderr, "demo_desktop: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
