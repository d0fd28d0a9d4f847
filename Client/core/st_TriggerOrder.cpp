/*
 * Keeps the client's trigger orders by id, in blocks drawn from a pool, and picks single words out
 * of order texts. StoreTriggerOrder makes or updates a record, while UpdateTriggerOrder touches
 * only one that exists. Removal hands the block back to TriggerOrderPool, so records must not be
 * deleted, and pointers to them end there. The token functions work on the caller's text and
 * buffer alone.
 */
#include "st_TriggerOrder.h"

#include "FieldReader.h"
#include "RecordStore.h"
#include "TextHelpers.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Entries follow the mask bits, not the members of the struct: Text is bit 0 although TraderID
// comes first in memory.
constexpr core::Field kTriggerOrderFields[] = {
    RECORD_FIELD(st_TriggerOrder, Text),        RECORD_FIELD(st_TriggerOrder, Symbol),
    RECORD_FIELD(st_TriggerOrder, PrimaryText), RECORD_FIELD(st_TriggerOrder, OrderText),
    RECORD_FIELD(st_TriggerOrder, Status),      RECORD_FIELD(st_TriggerOrder, TraderID),
    RECORD_FIELD(st_TriggerOrder, ID),          RECORD_FIELD(st_TriggerOrder, Message),
    RECORD_FIELD(st_TriggerOrder, Time),
};

constexpr core::RecordFields kTriggerOrderTable(kTriggerOrderFields, 16);

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Copies up to size - 1 characters of text until a blank, tab or the end; the length copied.
int CopyWord(const char* text, char* buffer, int size)
{
    int n = 0;
    // One byte is kept for the terminator: with size 4, "LIMIT 10" gives "LIM" and 3.
    while (n < size - 1 && text[n] && !IsBlank(text[n]))
    {
        buffer[n] = text[n];
        ++n;
    }
    buffer[n] = '\0';
    return n;
}

} // namespace

// The pool is defined before the store so that it is built first and torn down last. Records
// come in chunks of nine.
CBlockPool TriggerOrderPool(sizeof(st_TriggerOrder), 9 * sizeof(st_TriggerOrder));
CLockedIntMap<st_TriggerOrder*> TriggerOrderStore(20);

const core::RecordFields& st_TriggerOrder::Fields()
{
    return kTriggerOrderTable;
}

st_TriggerOrder* GetTriggerOrder(std::int32_t id)
{
    auto* node = TriggerOrderStore.Find(id);
    return node ? node->value : nullptr;
}

st_TriggerOrder* StoreTriggerOrder(const st_TriggerOrder& decoded, std::uint32_t mask)
{
    return core::UpsertRecord(TriggerOrderStore, decoded.ID, decoded, mask,
                              [](const st_TriggerOrder& record) -> st_TriggerOrder* {
                                  void* block = TriggerOrderPool.Alloc();
                                  return block ? ::new (block) st_TriggerOrder(record) : nullptr;
                              });
}

st_TriggerOrder* UpdateTriggerOrder(std::int32_t id, const st_TriggerOrder& decoded,
                                    std::uint32_t mask)
{
    // Held over search and copy, so the record cannot leave the store while its fields are
    // written.
    ScopedLock<CLockedIntMap<st_TriggerOrder*>> hold(TriggerOrderStore);
    auto* node = TriggerOrderStore.FindFirst(id);
    if (!node)
        return nullptr;
    // The id is a separate argument because an update carries only symbol and order text
    // (kUpdateMask).
    node->value->CopyFields(decoded, mask);
    return node->value;
}

bool RemoveTriggerOrder(std::int32_t id)
{
    ScopedLock<CLockedIntMap<st_TriggerOrder*>> hold(TriggerOrderStore);
    auto* node = TriggerOrderStore.FindFirst(id);
    if (!node)
        return false;
    // The pointer is taken before Remove drops the node, and the block is freed last, so the store
    // does not point at a freed block.
    st_TriggerOrder* record = node->value;
    TriggerOrderStore.Remove(id);
    TriggerOrderPool.Free(record);
    return true;
}

int FreeTriggerOrders()
{
    core::FreeRecords(TriggerOrderStore,
                      [](st_TriggerOrder* record) { TriggerOrderPool.Free(record); });
    return 1;
}

st_TriggerOrder* FindTriggerOrderByPrimary(std::int32_t primaryOrderId)
{
    ScopedLock<CLockedIntMap<st_TriggerOrder*>> hold(TriggerOrderStore);
    // The store is keyed by the trigger order's own id, so finding one by its primary takes a
    // walk.
    for (auto* node = TriggerOrderStore.GetFirst(); node; node = TriggerOrderStore.GetNext(node))
    {
        const st_TriggerOrder* record = node->value;
        // HasPrimary must come first, since the + 2 steps over "F=": "F=1234" is read from "1234".
        if (record->HasPrimary() && core::ReadId(record->PrimaryText + 2) == primaryOrderId)
            return node->value;
    }
    return nullptr;
}

const char* GetTriggerActionName(int action)
{
    // Higher bytes are ignored: 0x0102 is "Delete".
    switch (action & 0xFF)
    {
    case st_TriggerOrder::kAccept:
        return "Accept";
    case st_TriggerOrder::kUpdate:
        return "Update";
    case st_TriggerOrder::kDelete:
        return "Delete";
    case st_TriggerOrder::kQuery:
        return "Query";
    default:
        return "";
    }
}

int GetTokenText(const char* text, const char* key, char* buffer, int size)
{
    if (!buffer || size < 1)
        return 0;
    // Emptied before the other checks, so later failures leave an empty string.
    buffer[0] = '\0';
    if (!text || !key || !*key)
        return 0;
    const char* at = std::strstr(text, key);
    if (!at)
        return 0;
    // For "ACC: 12 ACT:B" and key "ACC:", the copy starts at "12" and 2 is returned.
    at += std::strlen(key);
    while (IsBlank(*at))
        ++at;
    if (CopyWord(at, buffer, size) == 0)
        return 0;
    TrimStr(buffer);
    // Trimming may have shortened the copy, so its length is measured again.
    return static_cast<int>(std::strlen(buffer));
}

int CopyToken(const char* text, char* buffer, int size)
{
    if (!buffer || size < 1)
        return 0;
    buffer[0] = '\0';
    // Leading blanks are not skipped, unlike in GetTokenText: " ABC" gives an empty buffer and 0.
    return text ? CopyWord(text, buffer, size) : 0;
}
