#pragma once
// One order event from the order server: the in-memory record and the 88-byte record of the
// daily order log file. The file form is written and read field by field in little-endian
// order, so the file layout does not depend on the compiler's.

#include "RecordFields.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {
class LeReader;
class LeWriter;
} // namespace platform

struct st_OrderEvent
{
    static constexpr size_t kRecordSize = 88;

    // Flag word bits above the event type in the low byte.
    static constexpr int32_t kBuy = 0x100;
    static constexpr int32_t kShort = 0x200;
    static constexpr int32_t kStop = 0x400;
    static constexpr int32_t kTrailing = 0x800;

    int32_t Trader;
    int32_t Account;
    int32_t Flag; // low byte: event type 1-12
    int32_t OrderID;
    char symb[20];
    char route[10];
    char reserved1[2];
    double price;
    int32_t shares;
    int32_t time;
    char note[20];
    int32_t reserved2;

    // The fields in their wire order, each one always present.
    static const core::RecordFields& Fields();

    void Clear();
    // Reads the body of an order-event message; 1, or 0 when the packet ran short.
    template <class Packet> int Decode(Packet& pkt)
    {
        return Fields().DecodeFields(this, pkt, Fields().FullMask()) ? 1 : 0;
    }
    template <class Packet> int Encode(Packet& pkt) const
    {
        Fields().EncodeFields(this, pkt, Fields().FullMask());
        return 1;
    }
    int GetType() const { return Flag & 0xFF; }
    // "Sending", "Accept", ... for types 1-12; "" for any other type.
    static const char* GetEventName(int type);
    // "Buy" (0x100 wins over 0x200), "Shrt" or "Sell".
    std::string GetSideText() const;
    // "<event name> <side>".
    std::string GetTitle() const;
    // "<title> [Trail |Stop ]<shares> <symbol> <price> ", price as "%g".
    std::string Describe() const;

    // The 88-byte file record.
    void WriteRecord(platform::LeWriter& out) const;
    // Reads an 88-byte file record; false (record cleared) when the input is short.
    bool ReadRecord(platform::LeReader& in);
};

static_assert(sizeof(st_OrderEvent) == st_OrderEvent::kRecordSize);
