/*
 * Lets a test drive a COrderSession without a network: packets the session queues are copied into
 * memory and move from queued to sent when it starts a send. The constructor installs the link
 * before it clears the shared stores, and the destructor clears them again before it takes the
 * link out, so leftovers do not pass from one test to the next.
 */
#pragma once
// A recording order-server link installed for one test, and the stores the order session
// touches emptied before and after it.

#include "COrderSession.h"
#include "EventLogList.h"
#include "OrderServerLink.h"
#include "PerfSlots.h"
#include "st_Order.h"
#include "st_TriggerOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class RecordingOrderLink : public net::OrderServerLink
{
public:
    bool IsLoggedOn() const override { return loggedOn; }
    bool IsAttached() const override { return attached; }
    int GetServerVersion() const override { return version; }
    bool QueuePkg(const char* packet) override
    {
        if (!attached)
            return false;
        // The packet's first two bytes give its whole length, themselves included, so a length of
        // 12 copies 12 bytes from the start.
        std::uint16_t length;
        std::memcpy(&length, packet, 2);
        queued.emplace_back(packet, packet + length);
        return true;
    }
    void StartSend() override
    {
        // Appending keeps the packets of earlier sends, and emptying the queue stops the next send
        // from recording these again.
        sent.insert(sent.end(), queued.begin(), queued.end());
        queued.clear();
        ++sends;
    }

    bool loggedOn = true;
    bool attached = true;
    int version = 550;
    std::vector<std::vector<char>> queued;
    std::vector<std::vector<char>> sent; // what StartSend took, in order
    int sends = 0;
};

class OrderSessionFixture : public ::testing::Test
{
protected:
    OrderSessionFixture()
    {
        net::SetOrderServerLink(&link);
        Clean();
    }
    ~OrderSessionFixture() override
    {
        Clean();
        net::SetOrderServerLink(nullptr);
    }
    static void Clean()
    {
        FreeOrders();
        FreeTriggerOrders();
        RouteStatusMap.RemoveAll();
        ResetPerfCounters();
        GetEventLogList().TakeAll();
    }
    // The log lines written since the last call, as "category|message".
    static std::vector<std::string> TakeLog()
    {
        std::vector<std::string> lines;
        for (const EventLogEntry& entry : GetEventLogList().TakeUnshown())
            lines.push_back(entry.category + "|" + entry.message);
        return lines;
    }

    RecordingOrderLink link;
    COrderSession session;
};
