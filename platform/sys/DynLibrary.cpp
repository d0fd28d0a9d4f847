/*
 * Loads a library by its configured name and, when that fails for a name ending in .dll, retries
 * with .so names in the same folder. The handle then serves LibrarySymbol until CloseLibrary; both
 * accept null.
 */
#include "DynLibrary.h"

#include "Folders.h"

#include <dlfcn.h>
#include <strings.h>

namespace platform {

namespace {

void* Open(const std::string& path, std::string& error)
{
    // Clears any older error, so the dlerror below reports on this dlopen.
    dlerror();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "unknown error";
    }
    return library;
}

} // namespace

void* OpenLibrary(const std::string& path, std::string& error)
{
    std::string converted = ToSlashes(path);
    void* library = Open(converted, error);
    const size_t n = converted.size();
    if (library != nullptr || n < 4 || strcasecmp(converted.c_str() + n - 4, ".dll") != 0)
        return library;
    std::string first = error;
    std::string stem = converted.substr(0, n - 4);
    size_t slash = stem.rfind('/');
    std::string folder = slash == std::string::npos ? "" : stem.substr(0, slash + 1);
    std::string name = stem.substr(folder.size());
    // For lib/Foo.dll the tries are lib/Foo.so, then lib/libFoo.so.
    for (const std::string& candidate : {stem + ".so", folder + "lib" + name + ".so"})
    {
        if ((library = Open(candidate, error)) != nullptr)
            return library;
    }
    // Report why the configured name failed, not the last candidate.
    error = first;
    return nullptr;
}

void* LibrarySymbol(void* library, const char* name)
{
    return library != nullptr ? dlsym(library, name) : nullptr;
}

void CloseLibrary(void* library)
{
    if (library != nullptr)
        dlclose(library);
}

} // namespace platform
