// Reads any bytes as a run of chart settings blocks, as a desktop file holds them one after
// another, into a chart of the engine. Each block read must take exactly its header and its
// stated length, leave values the chart can use, and write back into a block that reads the
// same; a block that cannot be read must fail the reader.
#include "ChartCore.h"
#include "ChartSettings.h"
#include "LeReader.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static platform::ChartCore engine;
    static const int chart = engine.Create(nullptr, 0xE900, nullptr);
    platform::LeReader in(data, size);
    while (in.Remaining() > 0)
    {
        const size_t before = in.Position();
        platform::LeReader peek = in;
        peek.Skip(6);
        const uint32_t length = peek.U32();
        if (!engine.LoadSetting(chart, in))
        {
            Check(!in.Ok());
            break;
        }
        Check(in.Ok() && in.Position() == before + 10 + length);
        const platform::ChartSettings& s = engine.FindChart(chart)->settings;
        Check(s.kind >= 0 && s.kind <= 2);
        Check(platform::ChartSettings::IsInterval(s.interval));
        Check(s.barWidth >= platform::ChartSettings::kMinBarWidth &&
              s.barWidth <= platform::ChartSettings::kMaxBarWidth);
        Check(s.account.size() <= platform::ChartSettings::kMaxAccount);

        std::string again;
        engine.SaveSetting(chart, again);
        platform::LeReader back(again.data(), again.size());
        platform::ChartSettings copy;
        Check(copy.Read(back) && back.Remaining() == 0);
        Check(copy.kind == s.kind && copy.interval == s.interval && copy.barWidth == s.barWidth &&
              copy.crosshair == s.crosshair && copy.volumePane == s.volumePane &&
              copy.volumePercent == s.volumePercent && copy.account == s.account);
    }
    return 0;
}
