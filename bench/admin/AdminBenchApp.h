#pragma once
// The one offscreen application of the administrator benchmarks, with a configuration folder
// of its own that lives as long as the program.

#include "CSystem.h"
#include "TempFolder.h"

#include <QApplication>

#include <cstdlib>

namespace bench {

inline void EnsureAdminApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_admin";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    static platform::TempFolder folder;
    GetSystem().SetConfigFolder(folder.Path().c_str());
}

} // namespace bench
