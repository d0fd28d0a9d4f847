/*
 * Keeps the process-wide engine pointer that both getters read.
 */
#include "ChartEngine.h"

namespace platform {

namespace {

ChartEngine g_noChart;
ChartEngine* g_installed = nullptr;

} // namespace

ChartEngine& GetChartEngine()
{
    return g_installed ? *g_installed : g_noChart;
}

ChartEngine* GetInstalledChartEngine()
{
    return g_installed;
}

void SetChartEngine(ChartEngine* engine)
{
    // Uninstall an engine before destroying it, or this pointer dangles.
    g_installed = engine;
}

} // namespace platform
