#pragma once
// One entry of the plug-in table: the library's handle, the object its "CreatePlugIn" made
// and a spare word. Entries never free their library nor delete their object: plug-ins live
// for the whole run. GUI thread.

#include <cstdint>
#include <string>

class CPlugInBase;

class CPlugInDll
{
public:
    CPlugInDll() = default;

    // Loads the library with every symbol resolved now and, when it exports "CreatePlugIn",
    // keeps the object it returns (null stays null). 1 when the library loaded, with or
    // without the export; 0 when this entry holds a library already or loading failed
    // (GetError then says why).
    int Load(const char* path);

    void* GetModule() const { return m_module; }
    CPlugInBase* GetPlugIn() const { return m_plugIn; }
    const std::string& GetPath() const { return m_path; }
    const std::string& GetError() const { return m_error; }

    std::intptr_t m_spare = 0;

private:
    void* m_module = nullptr;
    CPlugInBase* m_plugIn = nullptr;
    std::string m_path;
    std::string m_error;
};
