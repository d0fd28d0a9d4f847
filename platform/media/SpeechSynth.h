#pragma once
// Text to 16-bit mono samples with the espeak-ng engine. The engine is one per process and
// not re-entrant, so calls from several voices are serialised here.

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

class SpeechSynth
{
public:
    // The engine's sample rate; 0 when the engine cannot start (no voice data).
    static int SampleRate();
    // The samples of text; empty when the engine cannot start or the text says nothing.
    static std::vector<std::int16_t> Synthesize(std::string_view text);
};

} // namespace platform
