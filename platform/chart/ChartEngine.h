#pragma once
// The chart engine as the rest of the program drives it: rights, market time, prints, bars
// and text commands. Chart windows bring the real engine; until one is installed every call
// is accepted and does nothing. GUI thread.

#include <cstdint>

namespace platform {

// One bar as the quote server sends it: four prices, the volume and the bar's time.
struct ChartBar
{
    double price[4] = {};
    int32_t volume = 0;
    int32_t time = 0;
};
static_assert(sizeof(ChartBar) == 40);

class ChartEngine
{
public:
    virtual ~ChartEngine() = default;

    virtual void SetDefPath(const char* /*path*/) {}
    // chart 0 addresses the engine itself ("HoldChartRequest", "SendChartRequest").
    virtual int RunCmd(int /*chart*/, const char* /*command*/) { return 0; }
    virtual void SetLevel(int /*flags*/, int /*rights*/, int /*level*/) {}
    virtual void SetCurrMktTime(int /*year*/, int /*month*/, int /*day*/, int /*hour*/,
                                int /*minute*/)
    {
    }
    virtual void AddTimeSale(const char* /*symbol*/, double /*price*/, int /*quantity*/,
                             int /*minuteStamp*/)
    {
    }
    virtual void GetData(const char* /*symbol*/, int /*unit*/, int /*mask*/, int32_t /*from*/,
                         int32_t /*to*/, const ChartBar* /*bars*/, int /*count*/)
    {
    }
};

// The installed engine; a default one that does nothing until one is installed.
ChartEngine& GetChartEngine();
// Installs engine (not owned); null restores the default.
void SetChartEngine(ChartEngine* engine);

} // namespace platform
