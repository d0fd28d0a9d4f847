#pragma once
// Shared libraries loaded at run time, every symbol resolved at load and kept out of the global
// namespace. A configured Windows name ("Name.dll") is tried as "Name.so" and "libName.so" in
// the same folder when it does not load as written.

#include <string>

namespace platform {

// The library's handle, or null with the loader's reason in error.
void* OpenLibrary(const std::string& path, std::string& error);
// The address of an exported symbol, or null.
void* LibrarySymbol(void* library, const char* name);
void CloseLibrary(void* library);

} // namespace platform
