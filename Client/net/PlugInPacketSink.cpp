/*
 * Holds the installed sink; with none set, packets go to a default one that ignores them.
 */
#include "PlugInPacketSink.h"

namespace net {

namespace {

PlugInPacketSink g_noPlugIns;
PlugInPacketSink* g_installed = nullptr;

} // namespace

PlugInPacketSink& GetPlugInPacketSink()
{
    return g_installed ? *g_installed : g_noPlugIns;
}

void SetPlugInPacketSink(PlugInPacketSink* sink)
{
    g_installed = sink;
}

} // namespace net
