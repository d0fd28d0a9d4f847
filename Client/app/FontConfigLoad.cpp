#include "FontConfigLoad.h"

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

FontConfigLoad::FontConfigLoad() : m_thread(Load)
{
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
