/*
 * Loads plug-in libraries into a table and passes each order server packet to the objects they
 * supplied. Packets arrive only after Install has registered the host as the sink; each callback
 * then runs inside its own guard, so an exception in one does not keep the packet from the next.
 */
#include "PlugInHost.h"

#include "CPlugInBase.h"
#include "OrderServerLink.h"
#include "PlugInGuard.h"
#include "Prompts.h"

#include <string>

PlugInHost& PlugInHost::Get()
{
    static PlugInHost host;
    return host;
}

CPlugInDll& PlugInHost::LoadPlugIn(const char* path)
{
    CPlugInDll& entry = m_entries.emplace_back();
    if (!entry.Load(path))
    {
        std::string text = std::string("loadlibrary ") + (path != nullptr ? path : "") + " \r\n " +
                           entry.GetError();
        platform::MessageBox(text, "Error", MB_OK | MB_ICONINFORMATION);
    }
    // The entry is returned after a failed load too, so the caller has to check whether it holds a
    // plug-in.
    return entry;
}

std::vector<CPlugInBase*> PlugInHost::GetPlugIns() const
{
    std::vector<CPlugInBase*> plugIns;
    for (const CPlugInDll& entry : m_entries)
    {
        if (entry.GetPlugIn() != nullptr)
            plugIns.push_back(entry.GetPlugIn());
    }
    return plugIns;
}

void PlugInHost::Install()
{
    net::SetPlugInPacketSink(this);
}

void PlugInHost::OnGuiPkg(const char* packet)
{
    void* connection = &net::GetOrderServerLink();
    // Covers the whole loop, so the order callback depth stays raised for each plug-in's call.
    shell::OrderCallbackScope dispatch;
    for (CPlugInBase* plugIn : GetPlugIns())
    {
        // The guard needs a result type; the 0 is only a filler.
        shell::GuardPlugInCall("OnGuiPkg", 0, [&] {
            plugIn->OnGuiPkg(connection, packet);
            return 0;
        });
    }
}
