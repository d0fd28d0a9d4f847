#pragma once
// Loads the system's font configuration (its files parsed, its font folders' caches read) on a
// thread of its own from the process's start, while Qt starts and the settings are read, so
// the first font the program makes finds it ready (started by a launcher that hands it a start-up
// token, the load is left to Qt, on the GUI thread). One per process, made and ended on the GUI
// thread at the top of main; it owns that thread.

#include <thread>

class FontConfigLoad
{
public:
    FontConfigLoad();
    ~FontConfigLoad();
    FontConfigLoad(const FontConfigLoad&) = delete;
    FontConfigLoad& operator=(const FontConfigLoad&) = delete;

    // Returns once the running load (if any) has finished. Qt's font database starts the same
    // load when it is first asked for a font and finds none done, so this comes before that:
    // two loads side by side would each take as long as one alone.
    static void Wait();

private:
    std::thread m_thread;
};
