/*
 * Each constructor passes its object to the matching setter, and each destructor passes null.
 * Tests write the public fields to choose the state that is reported, and read the recorded calls,
 * packets and counters afterwards. A destructor does not put back an earlier object, so two of the
 * same kind must not overlap in lifetime.
 */
#pragma once
// Recording stand-ins for what the logon windows reach: the order connection, the quote
// connections, the trading windows and the keyboard. Each installs itself for its lifetime.

#include "CSystem.h"
#include "Keyboard.h"
#include "OrderServerLink.h"
#include "QuoteManagerLink.h"
#include "WindowHooks.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace test {

class RecordingOrderLink : public net::OrderServerLink
{
public:
    RecordingOrderLink() { net::SetOrderServerLink(this); }
    ~RecordingOrderLink() override { net::SetOrderServerLink(nullptr); }

    bool IsLoggedOn() const override { return loggedOn; }
    bool IsAttached() const override { return attached; }
    void RestartServerList() override { calls.push_back("restart"); }
    // Only notes the attempt: attached and loggedOn stay as the test set them.
    int ConnectNext() override
    {
        calls.push_back("connect");
        return 1;
    }
    void DropConnection() override { calls.push_back("drop"); }
    void RememberOnLogon(const net::LogonMemory& memory) override { remembered = memory; }
    // The server accepts the logon: what the dialog remembers is saved.
    void Accept()
    {
        // Saving happens here and not in RememberOnLogon, so a test that never calls Accept plays
        // a refused logon. The reset makes a second Accept save nothing.
        if (remembered)
            remembered->Save(GetSystem());
        remembered.reset();
    }
    // The pointer is good only until host is changed or the link is destroyed.
    const char* GetHost() const override { return host.c_str(); }
    int GetPort() const override { return port; }
    st_TrafficStat GetTrafficStat() const override { return stat; }
    bool QueuePkg(const char* packet) override
    {
        // A packet refused here is not recorded either.
        if (!attached)
            return false;
        // The packet's first two bytes hold its whole length, themselves included, in the
        // machine's byte order. A length of 6 keeps 6 bytes, zeros among them, so the caller's
        // buffer must hold at least that many.
        uint16_t length;
        std::memcpy(&length, packet, 2);
        packets.emplace_back(packet, length);
        return true;
    }
    void StartSend() override { calls.push_back("send"); }

    bool loggedOn = false;
    bool attached = true;
    std::string host;
    int port = 0;
    st_TrafficStat stat;
    std::vector<std::string> calls;
    std::vector<std::string> packets;
    std::optional<net::LogonMemory> remembered;
};

class RecordingQuoteLink : public net::QuoteManagerLink
{
public:
    RecordingQuoteLink() { net::SetQuoteManagerLink(this); }
    ~RecordingQuoteLink() override { net::SetQuoteManagerLink(nullptr); }

    void DropConnections() override { ++drops; }
    net::ConnTraffic GetConnTraffic(int index) const override
    {
        // An index other than 0 or 1 gives an unattached connection with zero counters.
        return index >= 0 && index < 2 ? conns[index] : net::ConnTraffic{};
    }

    int drops = 0;
    net::ConnTraffic conns[2];
};

class RecordingTradingHooks : public TradingWindowHooks
{
public:
    RecordingTradingHooks() { SetTradingWindowHooks(this); }
    ~RecordingTradingHooks() override { SetTradingWindowHooks(nullptr); }
    void ClearMinutePnl() override { ++pnlClears; }
    int pnlClears = 0;
};

class FakeKeyboard : public platform::KeyboardState
{
public:
    FakeKeyboard() { platform::SetKeyboardState(this); }
    ~FakeKeyboard() override { platform::SetKeyboardState(nullptr); }
    bool IsToggled(int key) const override { return key == platform::VK_CAPITAL && capsLock; }
    bool capsLock = false;
};

} // namespace test
