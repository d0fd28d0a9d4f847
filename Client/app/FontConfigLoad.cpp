#include "FontConfigLoad.h"

#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <locale.h>

namespace {

FontConfigLoad* g_running = nullptr;

// Loads the configuration in a locale of this thread's own: the configuration files' numbers
// have a decimal point, and Qt sets the desktop's locale for the process while this runs.
void Load()
{
    locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    if (c != nullptr)
        uselocale(c);
    // The library installs the configuration it loaded as the current one unless another
    // thread's got there first, so Qt takes this one without loading its own.
    FcInit();
    if (c != nullptr)
    {
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(c);
    }
}

} // namespace

FontConfigLoad::FontConfigLoad()
{
    // The library reads the environment while it loads, and Qt's start takes a launcher's
    // start-up token out of it: with a token there, the load stays on the GUI thread, where
    // Qt's font database starts it as before, rather than race that change.
    for (const char* token : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"})
    {
        if (std::getenv(token) != nullptr)
            return;
    }
    m_thread = std::thread(Load);
    g_running = this;
}

FontConfigLoad::~FontConfigLoad()
{
    Wait();
}

void FontConfigLoad::Wait()
{
    if (g_running == nullptr)
        return;
    g_running->m_thread.join();
    g_running = nullptr;
}
