// The library's exports: the host's one text-command entry point and the three COM server
// entry points, which have no classes to offer. Loading the library constructs the
// application object (library start); unloading it destroys the object, which disconnects
// (library end). Everything else the library holds is hidden.

#include "CAmbrelApp.h"

#define AMBREL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

CAmbrelApp theApp;

} // namespace

AMBREL_EXPORT int RunCmd(const char* text)
{
    try
    {
        return theApp.RunCmd(text);
    }
    catch (...)
    {
        return 0;
    }
}

AMBREL_EXPORT ambrel::HRESULT DllGetClassObject(const void* /*clsid*/, const void* /*iid*/,
                                                void** object)
{
    if (object != nullptr)
        *object = nullptr;
    return ambrel::CLASS_E_CLASSNOTAVAILABLE;
}

AMBREL_EXPORT ambrel::HRESULT DllCanUnloadNow()
{
    return ambrel::S_OK;
}

AMBREL_EXPORT ambrel::HRESULT DllRegisterServer()
{
    return ambrel::S_OK;
}
