#pragma once

#include "CBlockPool.h"
#include "CLockedIntMap.h"
#include "RecordFields.h"

#include <cstddef>
#include <cstdint>

// An order the order server holds back and sends once its primary order is completely filled.
// The client keeps a copy of every one the server reports, keyed by its id. The wire form is a
// 16-bit mask and the fields of its set bits in mask order: text, symbol, primary text, order
// text, status, trader id, id, message, time. Stored records come from TriggerOrderPool and are
// owned by TriggerOrderStore. GUI thread, except that the store's operations take its lock.
struct st_TriggerOrder : core::FieldRecord<st_TriggerOrder>
{
    // Status word bits; a new trigger order is sent with kNewStatus.
    static constexpr std::int32_t kTriggered = 0x04;
    static constexpr std::int32_t kFailed = 0x20;
    static constexpr std::int32_t kCanceled = 0x40;
    static constexpr std::int32_t kNewStatus = 0x13;

    // Mask bits.
    static constexpr std::uint32_t kMaskText = 0x1;
    static constexpr std::uint32_t kMaskSymbol = 0x2;
    static constexpr std::uint32_t kMaskPrimary = 0x4;
    static constexpr std::uint32_t kMaskOrderText = 0x8;
    static constexpr std::uint32_t kMaskStatus = 0x10;
    static constexpr std::uint32_t kMaskTrader = 0x20;
    static constexpr std::uint32_t kMaskID = 0x40;
    static constexpr std::uint32_t kMaskMessage = 0x80;
    static constexpr std::uint32_t kMaskTime = 0x100;
    // What a new trigger order is sent with (every field), and what an update carries.
    static constexpr std::uint32_t kSendMask = 0xFFFF;
    static constexpr std::uint32_t kUpdateMask = kMaskSymbol | kMaskOrderText;

    // Actions of message 4000.
    static constexpr int kAccept = 0;
    static constexpr int kUpdate = 1;
    static constexpr int kDelete = 2;
    static constexpr int kQuery = 3;

    std::int32_t TraderID;
    std::int32_t ID;
    char Text[20]; // carried as received
    char Symbol[20];
    char PrimaryText[200]; // "F=<primary order id>"
    char OrderText[200];   // "NEWORDER ACC:... ACT:..."
    std::int32_t Status;
    char Message[200];
    std::int32_t Time; // server time of the last change

    static const core::RecordFields& Fields();

    bool HasPrimary() const { return PrimaryText[0] == 'F' && PrimaryText[1] == '='; }
    bool IsTriggered() const { return (Status & kTriggered) != 0; }
    bool IsCanceled() const { return (Status & kCanceled) != 0; }
    bool IsFailed() const { return (Status & kFailed) != 0; }
};

static_assert(std::is_standard_layout_v<st_TriggerOrder> &&
              std::is_trivially_copyable_v<st_TriggerOrder>);

extern CBlockPool TriggerOrderPool;
extern CLockedIntMap<st_TriggerOrder*> TriggerOrderStore;

st_TriggerOrder* GetTriggerOrder(std::int32_t id);
// A received Accept or Query: the stored record of the decoded id takes the fields of mask, or a
// pool record takes a copy of the whole decoded record and is stored. Either way the store
// holds one record of the id. Returns the stored record, or null when the pool cannot grow.
st_TriggerOrder* StoreTriggerOrder(const st_TriggerOrder& decoded, std::uint32_t mask);
// A received Update: the stored record of id takes the fields of mask; null (and nothing
// changed) when no record of id is stored.
st_TriggerOrder* UpdateTriggerOrder(std::int32_t id, const st_TriggerOrder& decoded,
                                    std::uint32_t mask);
// Removes the record of id from the store and returns it to the pool; false when none is stored.
bool RemoveTriggerOrder(std::int32_t id);
// Returns every stored record to the pool and empties the store.
int FreeTriggerOrders();
// Under the store's lock, the first record whose primary text is "F=" and primaryOrderId
// (compared as numbers); null when there is none.
st_TriggerOrder* FindTriggerOrderByPrimary(std::int32_t primaryOrderId);
// "Accept", "Update", "Delete", "Query" for the low byte 0 to 3; "" otherwise.
const char* GetTriggerActionName(int action);

// The value after the first occurrence of key (such as "ACC:") in text: blanks and tabs after
// the key are skipped, then up to size - 1 characters are copied until a blank, tab or the end,
// and the copy is trimmed. Returns the length copied; 0 (buffer empty) when the key is missing
// or nothing follows it.
int GetTokenText(const char* text, const char* key, char* buffer, int size);
// Copies the leading word of text (up to a blank or tab, at most size - 1 characters); returns
// its length.
int CopyToken(const char* text, char* buffer, int size);
