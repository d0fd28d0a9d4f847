#pragma once
// The plug-in table and what feeds it: libraries are appended and loaded at start-up, kept
// for the whole run, and receive the order server's plug-in packets in table order. One per
// process; GUI thread. Owns the entries (never their libraries or objects).

#include "CPlugInDll.h"
#include "PlugInPacketSink.h"

#include <deque>
#include <vector>

class CPlugInBase;

class PlugInHost : public net::PlugInPacketSink
{
public:
    static constexpr int kMaxPlugIns = 10;

    static PlugInHost& Get();

    // Appends an entry and loads path; a library that does not load is reported in a
    // message box ("loadlibrary <path> \r\n <reason>") and its entry stays empty.
    CPlugInDll& LoadPlugIn(const char* path);
    const std::deque<CPlugInDll>& GetEntries() const { return m_entries; }
    // The objects of the entries that hold one, in table order.
    std::vector<CPlugInBase*> GetPlugIns() const;

    // Becomes the receiver of the order server's plug-in packets.
    void Install();
    // Every plug-in's OnGuiPkg in table order; what one throws is logged.
    void OnGuiPkg(const char* packet) override;

private:
    std::deque<CPlugInDll> m_entries; // stable addresses as entries are appended
};
