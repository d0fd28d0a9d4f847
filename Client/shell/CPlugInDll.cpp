#include "CPlugInDll.h"

#include "CPlugInBase.h"
#include "PlugInGuard.h"

#include <dlfcn.h>

int CPlugInDll::Load(const char* path)
{
    if (m_module != nullptr || path == nullptr)
        return 0;
    m_path = path;
    dlerror();
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        const char* error = dlerror();
        m_error = error != nullptr ? error : "unknown error";
        return 0;
    }
    m_module = module;
    m_error.clear();
    auto create = reinterpret_cast<CreatePlugInFn>(dlsym(module, "CreatePlugIn"));
    if (create != nullptr)
    {
        m_plugIn = shell::GuardPlugInCall<CPlugInBase*>("CreatePlugIn", nullptr,
                                                        [create] { return create(); });
    }
    return 1;
}
