#include "FontConfigLoad.h"

#include <fontconfig/fontconfig.h>

namespace {

FontConfigLoad* g_running = nullptr;

} // namespace

FontConfigLoad::FontConfigLoad()
    // The library installs the configuration it loaded as the current one unless another
    // thread's got there first, so Qt takes this one without loading its own.
    : m_thread([] { FcInit(); })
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
