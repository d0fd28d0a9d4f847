/*
 * Opens a plug-in library at most once per entry and, where the library exports a factory, calls
 * it through the guard to get the plug-in object.
 */
#include "CPlugInDll.h"

#include "CPlugInBase.h"
#include "DynLibrary.h"
#include "PlugInGuard.h"

int CPlugInDll::Load(const char* path)
{
    if (m_module != nullptr || path == nullptr)
        return 0;
    // Stored before loading, so GetPath names the library after a failure too.
    m_path = path;
    void* module = platform::OpenLibrary(path, m_error);
    if (module == nullptr)
        return 0;
    m_module = module;
    m_error.clear();
    auto create = reinterpret_cast<CreatePlugInFn>(platform::LibrarySymbol(module, "CreatePlugIn"));
    if (create != nullptr)
    {
        m_plugIn = shell::GuardPlugInCall<CPlugInBase*>("CreatePlugIn", nullptr,
                                                        [create] { return create(); });
    }
    return 1;
}
