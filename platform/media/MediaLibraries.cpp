/*
 * Turns shared libraries into tables of function pointers at run time. Each getter passes Load a
 * library name and a lambda that binds every function of its table, and keeps the outcome in a
 * function-local static. A table is handed out only when it is complete, so callers need to check
 * just the returned pointer.
 */
#include "MediaLibraries.h"

#include <dlfcn.h>

namespace platform::media {

namespace {

template <typename Function> bool Bind(void* library, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Opens soname and binds its functions; called once per library. The library stays open for
// the rest of the process: the speech engine keeps its state in it.
template <typename Api>
const Api* Load(const char* soname, bool (*bindAll)(void* library, Api& api))
{
    // Each Api type has its own instantiation and so its own table, which lives until the process
    // exits.
    static Api api;
    // RTLD_NOW makes a library with unresolved functions fail here rather than at a later call.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    return library != nullptr && bindAll(library, api) ? &api : nullptr;
}

} // namespace

const AlsaApi* Alsa()
{
    // Initialised once even when threads race to be first; a null result is kept too, so a failed
    // load is not tried again.
    static const AlsaApi* const loaded =
        Load<AlsaApi>("libasound.so.2", [](void* library, AlsaApi& api) {
            // The chain stops at the first missing name, and Load then returns null.
            return Bind(library, api.setErrorHandler, "snd_lib_error_set_handler") &&
                   Bind(library, api.open, "snd_pcm_open") &&
                   Bind(library, api.setParams, "snd_pcm_set_params") &&
                   Bind(library, api.close, "snd_pcm_close") &&
                   Bind(library, api.writei, "snd_pcm_writei") &&
                   Bind(library, api.recover, "snd_pcm_recover") &&
                   Bind(library, api.drop, "snd_pcm_drop") &&
                   Bind(library, api.drain, "snd_pcm_drain") &&
                   Bind(library, api.prepare, "snd_pcm_prepare");
        });
    return loaded;
}

const SpeechApi* Speech()
{
    static const SpeechApi* const loaded =
        Load<SpeechApi>("libespeak-ng.so.1", [](void* library, SpeechApi& api) {
            return Bind(library, api.initialize, "espeak_Initialize") &&
                   Bind(library, api.setSynthCallback, "espeak_SetSynthCallback") &&
                   Bind(library, api.synth, "espeak_Synth");
        });
    return loaded;
}

const SndFileApi* SndFile()
{
    static const SndFileApi* const loaded =
        Load<SndFileApi>("libsndfile.so.1", [](void* library, SndFileApi& api) {
            return Bind(library, api.open, "sf_open") && Bind(library, api.close, "sf_close") &&
                   Bind(library, api.readfShort, "sf_readf_short");
        });
    return loaded;
}

} // namespace platform::media
