#pragma once
// Where the order server's plug-in packets (type 3000) go: the plug-in host passes each to
// every loaded plug-in; until one is installed they are only counted. GUI thread.

namespace net {

class PlugInPacketSink
{
public:
    virtual ~PlugInPacketSink() = default;
    // packet is the whole packet: u16 length, u16 type 3000, u16 plug-in sub-type, data.
    virtual void OnGuiPkg(const char* packet) { (void)packet; }
};

// The installed sink; a default one that does nothing until the host installs itself.
PlugInPacketSink& GetPlugInPacketSink();
// Installs sink (not owned); null restores the default.
void SetPlugInPacketSink(PlugInPacketSink* sink);

} // namespace net
