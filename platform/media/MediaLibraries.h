#pragma once
// The speech engine, ALSA and libsndfile, opened the first time one is needed rather than
// linked: most starts of the program neither speak nor sound before the desktop is up, and
// linking them had every start map and relocate some twenty libraries (the sound server's
// and the codecs' with them) before main. Each getter opens its library once and returns its
// functions, or null when the library or one of its functions is missing; callers then do as
// with no engine or no device. Any thread.

#include <alsa/asoundlib.h>
#include <espeak-ng/speak_lib.h>
#include <sndfile.h>

namespace platform::media {

struct AlsaApi
{
    decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
    decltype(&snd_pcm_open) open = nullptr;
    decltype(&snd_pcm_set_params) setParams = nullptr;
    decltype(&snd_pcm_close) close = nullptr;
    decltype(&snd_pcm_writei) writei = nullptr;
    decltype(&snd_pcm_recover) recover = nullptr;
    decltype(&snd_pcm_drop) drop = nullptr;
    decltype(&snd_pcm_drain) drain = nullptr;
    decltype(&snd_pcm_prepare) prepare = nullptr;
};

struct SpeechApi
{
    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&espeak_Synth) synth = nullptr;
};

struct SndFileApi
{
    decltype(&sf_open) open = nullptr;
    decltype(&sf_close) close = nullptr;
    decltype(&sf_readf_short) readfShort = nullptr;
};

const AlsaApi* Alsa();
const SpeechApi* Speech();
const SndFileApi* SndFile();

} // namespace platform::media
