#pragma once
// The one offscreen application of a benchmark program, with a configuration folder of its own
// that lives as long as the program. Never deleted: Qt's own statics go before a static
// application would.

#include "CSystem.h"
#include "TempFolder.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace bench {

// Makes the application, named name, on the first call; later calls return it.
inline QApplication* EnsureOffscreenApplication(const char* name)
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char program[64];
    std::snprintf(program, sizeof program, "%s", name);
    static int argc = 1;
    static char* argv[] = {program, nullptr};
    auto* app = new QApplication(argc, argv);
    static platform::TempFolder folder;
    GetSystem().SetConfigFolder(folder.Path().c_str());
    return app;
}

} // namespace bench
