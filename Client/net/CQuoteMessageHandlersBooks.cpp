// The book, option and bulk-quote handlers of CQuoteMessageHandlers.
#include "CQuoteMessageHandlers.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "PerfSlots.h"
#include "Prompts.h"
#include "QuoteEventRecords.h"
#include "WindowHooks.h"
#include "st_IsldOrder.h"
#include "st_Option.h"

#include <cstring>

namespace {

// A single-book order as a message carries it; prices in 1/10,000.
struct BookOrder
{
    int32_t ref;
    // Stays 0 when the flags of the message say no such field follows.
    int32_t extra;
    // A message may send the price as a 16-bit count of hundredths, which the readers multiply by
    // 100. A word of 2550 becomes 255000, which is 25.50.
    uint32_t price;
    int32_t shares;
    int askSide;
};

st_IsldOrder* FindIsldOrder(int32_t ref)
{
    // The lookup goes by reference alone, with no symbol, so a reference has to be unique across
    // the books that share this index.
    auto* node = IsldOrderIndex.Find(ref);
    return node ? node->value : nullptr;
}

// A new order in the symbol's lists (event 0); null when the pool is dry.
st_IsldOrder* AddBookOrder(CSymbolData& symbol, const BookOrder& o)
{
    st_IsldOrder* order = NewIsldOrder();
    if (!order)
        return nullptr;
    order->ref = o.ref;
    order->price = o.price;
    order->shares = o.shares;
    order->extra = o.extra;
    order->askSide = o.askSide;
    // The fields are all filled in before the order is linked and announced, so neither the list
    // code nor a listener meets a half-set order.
    symbol.AddIsldOrder(order);
    FireEvent(EvSingleBook, order, 0);
    return order;
}

// A known reference only takes the shares (event 1); false when the reference is new.
bool UpdateKnownOrder(const BookOrder& o)
{
    st_IsldOrder* known = FindIsldOrder(o.ref);
    if (!known)
        return false;
    // The price and side in the message are ignored for a known order, so it keeps its place in
    // the list and its index entry.
    known->shares = o.shares;
    FireEvent(EvSingleBook, known, 1);
    return true;
}

// Files the option under the underlying when it has none yet.
void RegisterUnderlying(st_Option& option, const char* underlying)
{
    // An option that already has an underlying keeps it, so repeated contract messages do not add
    // the same option to the index again.
    if (option.underlying[0] || !underlying[0])
        return;
    // strncpy writes no terminator when the name fills the space it is given. The last byte is
    // left untouched and must already be zero.
    std::strncpy(option.underlying, underlying, sizeof option.underlying - 1);
    // The key is the option's own copy, so a name that was cut to fit is filed under its shortened
    // form.
    OptionStore.contractsByUnderlying.Add(option.underlying, &option);
}

// Bytes left to read.
int Left(const CPacket& pkt)
{
    // GetLen is the read position, the same value OnPkgBulkQuote saves and restores. The
    // subtraction is done in int so that the result compares cleanly with signed sizes.
    return static_cast<int>(pkt.GetLength()) - pkt.GetLen();
}

} // namespace

// Tells the market windows, then the montage, then the option bus. Callers must store the new
// fields first, since the option itself is handed over as the data and the mask describes what to
// look at.
void CQuoteMessageHandlers::NotifyOption(st_Option& option, int mask)
{
    GetMarketWindowHooks().OnOptionUpdate(option, mask);
    GetMontageHooks().SetOptionQuote(option, mask);
    FireOption(&option, mask);
}

// Works in two stages: the whole message is decoded into a local array, then applied to the book.
// A message that runs short is therefore refused before any order has changed. One flags byte
// covers every order in it, so they share one side and one field layout.
int CQuoteMessageHandlers::OnSingleBookAddOrder(CPacket& pkt)
{
    SetProfileName(20, "SingleBookAddOrder");
    ProfileStart(20);
    const int flags = pkt.GetByte();
    // Without bit 0x04 there is no count field and the message holds exactly one order.
    const int count = (flags & 0x04) ? pkt.GetWord() : 1;
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    // An order takes at least seven bytes.
    constexpr int kMax = CPacket::kMaxPacket / 7;
    // The first test keeps the loop inside the fixed array, the second turns down a count the
    // packet cannot hold before any order is read. The seven bytes are a reference (4), a word
    // price (2) and a byte of shares (1), so a count of 3 needs at least 21 bytes left.
    if (count > kMax || count * 7 > Left(pkt))
        return Refuse(net::pkgSingleBookAddOrder);
    BookOrder orders[kMax];
    for (int i = 0; i < count && !pkt.HasError(); ++i)
    {
        BookOrder& o = orders[i];
        o.ref = pkt.GetInt();
        // Bit 0x04 also announces the count, so orders in a counted message always carry this
        // field, while a single order needs bit 0x08 for it.
        o.extra = (flags & 0x0C) ? pkt.GetInt() : 0;
        o.price = (flags & 0x10) ? pkt.GetWord() * 100u : static_cast<uint32_t>(pkt.GetInt());
        // The short form counts lots of 100, so a byte of 3 means 300 shares.
        o.shares = (flags & 0x20) ? pkt.GetByte() * 100 : pkt.GetInt();
        o.askSide = (flags & 0x02) ? 1 : 0;
    }
    if (pkt.HasError())
        return Refuse(net::pkgSingleBookAddOrder);
    CSymbolData* symbol = HaveSymbol(name);
    if (!symbol)
        return 0;
    for (int i = 0; i < count; ++i)
    {
        // An order already on the book only changes its size, so it skips the crossing step below.
        if (UpdateKnownOrder(orders[i]))
            continue;
        const st_IsldOrder* order = AddBookOrder(*symbol, orders[i]);
        // With the pool dry this order is lost, but the rest of the message is still applied.
        if (!order)
            continue;
        // The other side's orders that the new one crosses are gone.
        const int other = order->askSide ? 0 : 1;
        const uint32_t price = order->price;
        // Each pass takes the head afresh, so the loop ends only because DropIsldOrder unlinks the
        // order it is given. Stopping at the first order that does not cross also relies on the
        // best price being at the head.
        while (st_IsldOrder* head = symbol->m_isldOrders[other])
        {
            // Equal prices count as crossed. A new ask at 100000 against bids of 100200, 100000
            // and 99900 drops the first two and stops at the third.
            if (order->askSide ? head->price < price : head->price > price)
                break;
            CSymbolData::DropIsldOrder(head);
        }
    }
    ProfileStop(20);
    return 1;
}

int CQuoteMessageHandlers::OnSingleBookModifyOrder(CPacket& pkt)
{
    CountBurst(true);
    SetProfileName(21, "SingleBookModifyOrder");
    ProfileStart(21);
    const int flags = pkt.GetByte();
    const int32_t ref = pkt.GetInt();
    // Bit 0x01 means the order is gone and no share count follows. An explicit count of 0 ends the
    // same way, with the order dropped.
    const int32_t shares = (flags & 0x01) ? 0 : pkt.GetInt();
    if (pkt.HasError())
        return Refuse(net::pkgSingleBookModifyOrder);
    st_IsldOrder* order = FindIsldOrder(ref);
    if (!order)
        return 0;
    order->shares = shares;
    // The event goes out before the drop, so listeners still get a live order, with its shares at
    // 0, when it is being removed.
    FireEvent(EvSingleBook, order, 1);
    if (shares == 0)
        CSymbolData::DropIsldOrder(order);
    ProfileStop(21);
    return 1;
}

int CQuoteMessageHandlers::OnSingleBookRefresh(CPacket& pkt)
{
    SetProfileName(22, "pkgSingleBookRefresh");
    ProfileStart(22);
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    // An entry takes at least six bytes; the list ends at a flags byte with bit 0x01.
    BookOrder orders[CPacket::kMaxPacket / 6 + 1];
    int count = 0;
    // The price carries over between entries. After a word of 2500 sets 250000, a following entry
    // with neither 0x10 nor 0x20 is also priced at 250000.
    uint32_t price = 0;
    for (;;)
    {
        const int flags = pkt.GetByte();
        // The end mark is tested before a slot is taken, so the terminating byte never becomes an
        // order. The size test keeps a list with no end mark inside the array.
        if ((flags & 0x01) || pkt.HasError() || count == static_cast<int>(std::size(orders)))
            break;
        BookOrder& o = orders[count++];
        o.ref = pkt.GetInt();
        // The flag bits differ from those of OnSingleBookAddOrder: here 0x08 alone announces this
        // field, and 0x80 rather than 0x20 marks shares sent in hundreds.
        o.extra = (flags & 0x08) ? pkt.GetInt() : 0;
        if (flags & 0x10)
            price = pkt.GetWord() * 100u;
        else if (flags & 0x20)
            price = static_cast<uint32_t>(pkt.GetInt());
        o.price = price;
        o.shares = (flags & 0x80) ? pkt.GetByte() * 100 : pkt.GetInt();
        o.askSide = (flags & 0x02) ? 1 : 0;
    }
    if (pkt.HasError())
        return Refuse(net::pkgSingleBookRefresh);
    CSymbolData* symbol = HaveSymbol(name);
    if (!symbol)
        return 0;
    for (int i = 0; i < count; ++i)
    {
        // Unlike the add handler, this one clears no crossed orders, and orders on the book that
        // the list leaves out are not removed.
        if (!UpdateKnownOrder(orders[i]))
            AddBookOrder(*symbol, orders[i]);
    }
    ProfileStop(22);
    return 1;
}

namespace {

// One entry of a book side list: the side letter when the list carries one, the reference, a
// compact price from the previous entry's, compact shares and the time when the list carries one.
struct SideOrder
{
    // Set to '\0' by OnEBookRfsh's form of the list, where an entry's position gives its side
    // instead.
    char letter;
    int32_t ref;
    double price;
    int32_t shares;
    int32_t time;
};

// Reads count side-list entries; false when the packet ran short.
template <bool kLetter, bool kTime> bool ReadSideOrders(CPacket& pkt, SideOrder* orders, int count)
{
    // GetPrice works from this running value, so entries have to be read in wire order, starting
    // from 0. Skipping or reordering one would shift the prices after it.
    double previous = 0;
    // Reading stops at the first error and leaves the remaining entries unset, so a caller must
    // not use the array after a false return.
    for (int i = 0; i < count && !pkt.HasError(); ++i)
    {
        SideOrder& o = orders[i];
        o.letter = kLetter ? static_cast<char>(pkt.GetByte()) : '\0';
        o.ref = pkt.GetInt();
        o.price = pkt.GetPrice(previous);
        o.shares = static_cast<int32_t>(pkt.GetQty());
        o.time = kTime ? pkt.GetInt() : 0;
    }
    return !pkt.HasError();
}

CIsldBookSide& IsldSide(CSymbolData& symbol, char letter)
{
    // Any letter other than 'B' lands on the ask side.
    return letter == 'B' ? symbol.m_isldBid : symbol.m_isldAsk;
}

} // namespace

int CQuoteMessageHandlers::OnIsldAdd(CPacket& pkt)
{
    SetProfileName(15, "EBook_ISLDAdd");
    ProfileStart(15);
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    const int count = pkt.GetByte();
    // The count is a single byte, so 255 entries are enough for any message and no further bounds
    // check is needed.
    SideOrder orders[255];
    if (!ReadSideOrders<true, true>(pkt, orders, count))
        return Refuse(net::pkgIsldAdd);
    CSymbolData* symbol = HaveSymbol(name);
    if (!symbol)
        return 0;
    for (int i = 0; i < count; ++i)
    {
        const SideOrder& o = orders[i];
        IsldSide(*symbol, o.letter).Insert(o.ref, o.letter, o.price, o.shares, o.time);
        // The first argument tells what happened: 0 for added orders, and in OnIsldModify 1 for an
        // order that stays and 2 for one that is gone.
        symbol->NotifyIsldBook(0, o.letter);
        IsldBookRecord record{};
        CopyName(record.symbol, symbol->m_symbol);
        // This letter is the kind of event, 'A' here and 'C' in OnIsldModify. The side travels
        // separately in bidSide.
        record.letter = 'A';
        record.bidSide = o.letter == 'B' ? 1 : 0;
        record.ref = o.ref;
        record.price = o.price;
        record.shares = o.shares;
        record.time = o.time;
        FireEvent(EvIsldBook, &record, 0);
    }
    ProfileStop(15);
    return 1;
}

int CQuoteMessageHandlers::OnIsldModify(CPacket& pkt)
{
    SetProfileName(17, "ISLDAddAll");
    ProfileStart(17);
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    const int32_t ref = pkt.GetInt();
    // The byte is not used but must be consumed, or the quantity and time after it would be read
    // from the wrong place.
    pkt.GetByte();
    const auto shares = static_cast<int32_t>(pkt.GetQty());
    const int32_t time = pkt.GetInt();
    if (pkt.HasError())
        return Refuse(net::pkgIsldModify);
    CSymbolData* symbol = HaveSymbol(name);
    if (!symbol)
        return 0;
    // The side is not taken from the message, so the asks are searched first and then the bids.
    // The side that held the order is kept for the update below.
    CIsldBookSide* side = &symbol->m_isldAsk;
    st_IsldBookEntry* order = side->Find(ref);
    if (!order)
    {
        side = &symbol->m_isldBid;
        order = side->Find(ref);
    }
    if (!order)
        return 0;
    // Copied now because Update may remove the entry, and the letter is still needed for the
    // notification afterwards.
    const char letter = order->side;
    IsldBookRecord record{};
    CopyName(record.symbol, symbol->m_symbol);
    record.letter = 'C';
    record.bidSide = letter == 'B' ? 1 : 0;
    record.ref = ref;
    record.price = order->price;
    // The record carries the change in size, not the new size: 500 shares held and 300 in the
    // message give -200. Subtracting as unsigned wraps on extreme values, where signed overflow
    // would be undefined.
    record.shares =
        static_cast<int32_t>(static_cast<uint32_t>(shares) - static_cast<uint32_t>(order->shares));
    record.time = time;
    // Built and sent before Update, because the old price and share count come from the entry that
    // Update changes.
    FireEvent(EvIsldBook, &record, 0);
    const st_IsldBookEntry* kept = side->Update(ref, shares, time);
    symbol->NotifyIsldBook(kept ? 1 : 2, letter);
    ProfileStop(17);
    return 1;
}

// Loads a batch of orders without times. In contrast to OnIsldAdd it sends no per-order records,
// only one notification per side at the end.
int CQuoteMessageHandlers::OnIsldAddAll(CPacket& pkt)
{
    SetProfileName(16, "ISLDAddAll");
    ProfileStart(16);
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    const int count = pkt.GetByte();
    SideOrder orders[255];
    if (!ReadSideOrders<true, false>(pkt, orders, count))
        return Refuse(net::pkgIsldAddAll);
    CSymbolData* symbol = HaveSymbol(name);
    if (!symbol)
        return 0;
    for (int i = 0; i < count; ++i)
    {
        const SideOrder& o = orders[i];
        IsldSide(*symbol, o.letter).Insert(o.ref, o.letter, o.price, o.shares, 0);
    }
    // Both sides are notified whatever the list held, even when it was empty or had orders for one
    // side.
    symbol->NotifyIsldBook(0, 'B');
    symbol->NotifyIsldBook(0, 'S');
    ProfileStop(16);
    return 1;
}

int CQuoteMessageHandlers::OnEBookSetTop(CPacket& pkt)
{
    SetProfileName(11, "EBook_SetTop");
    ProfileStart(11);
    const int venue = pkt.GetByte();
    const int side = pkt.GetByte();
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    const double price = pkt.GetDoublePrice();
    if (pkt.HasError())
        return Refuse(net::pkgEBookSetTop);
    CSymbolData* symbol = HaveSymbol(name);
    CEcnBook* book = symbol ? symbol->GetEcnBook(venue) : nullptr;
    if (!book)
        return 0;
    book->RemoveThrough(side, price);
    // No single order is behind this change, so the reference is sent as 0.
    FireEcnBook(symbol, static_cast<uint8_t>(venue), static_cast<uint8_t>(side), 0);
    ProfileStop(11);
    return 1;
}

// What tells the venue-book order messages apart: the profile slot and name, the packet type
// and whether shares and a price follow the symbol.
struct CQuoteMessageHandlers::VenueOrderMsg
{
    int slot;
    const char* profile;
    int type;
    // False for the delete message, which ends after the symbol. Reading shares and a price there
    // would run past its data.
    bool withOrder;
};

namespace {

// A venue-book order message as read; shares and price are 0 when it carries none.
struct VenueOrder
{
    int venue;
    int flags;
    int32_t ref;
    int32_t shares;
    double price;
};

} // namespace

// byte venue, byte flags, i32 reference, the symbol, then shares and price when the message
// carries them; apply changes the venue's book, then the book bus fires.
template <class Apply>
int CQuoteMessageHandlers::OnVenueOrder(CPacket& pkt, const VenueOrderMsg& msg, Apply apply)
{
    SetProfileName(msg.slot, msg.profile);
    ProfileStart(msg.slot);
    // Zeroed so that shares and price are defined when the message does not carry them.
    VenueOrder o{};
    o.venue = pkt.GetByte();
    o.flags = pkt.GetByte();
    o.ref = pkt.GetInt();
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    if (msg.withOrder)
    {
        o.shares = static_cast<int32_t>(pkt.GetQty());
        o.price = pkt.GetDoublePrice();
    }
    if (pkt.HasError())
        return Refuse(msg.type);
    CSymbolData* symbol = HaveSymbol(name);
    CEcnBook* book = symbol ? symbol->GetEcnBook(o.venue) : nullptr;
    if (!book)
        return 0;
    // The book changes before the event fires, so listeners that look at it see the new state. The
    // same reference and flags then go out with the event.
    apply(*book, o);
    FireEcnBook(symbol, static_cast<uint8_t>(o.venue), static_cast<uint8_t>(o.flags), o.ref);
    ProfileStop(msg.slot);
    return 1;
}

int CQuoteMessageHandlers::OnEBookAdd(CPacket& pkt)
{
    return OnVenueOrder(pkt, {5, "EBook_Add", net::pkgEBookAdd, true},
                        [](CEcnBook& book, const VenueOrder& o) {
                            book.Insert(o.flags, o.ref, o.shares, o.price);
                            // With bit 0x08 the new order also clears the opposite side through
                            // its own price. Bit 0x01 set means an ask, so side 0 is cleared;
                            // otherwise side 1 is.
                            if (o.flags & 0x08)
                                book.RemoveThrough((o.flags & 0x01) ? 0 : 1, o.price);
                        });
}

int CQuoteMessageHandlers::OnEBookMod(CPacket& pkt)
{
    return OnVenueOrder(pkt, {9, "EBook_Mod", net::pkgEBookMod, true},
                        [](CEcnBook& book, const VenueOrder& o) {
                            book.Modify(o.flags, o.ref, o.shares, o.price);
                        });
}

int CQuoteMessageHandlers::OnEBookDel(CPacket& pkt)
{
    // Remove gets just the side bit, while Insert and Modify are handed the whole flags byte.
    return OnVenueOrder(
        pkt, {6, "EBook_Del", net::pkgEBookDel, false},
        [](CEcnBook& book, const VenueOrder& o) { book.Remove(o.flags & 0x01, o.ref); });
}

int CQuoteMessageHandlers::OnEBookExe(CPacket& pkt)
{
    SetProfileName(8, "EBook_Exe");
    ProfileStart(8);
    const int venue = pkt.GetByte();
    const int flags = pkt.GetByte();
    // Decoded against m_timeBase, which OnEBookTSRfsh uses too. It is read before the symbol is
    // looked up, so the delta is consumed even when the message is then ignored.
    const int32_t time = pkt.GetDelta(m_timeBase);
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    const auto shares = static_cast<int32_t>(pkt.GetQty());
    const double price = pkt.GetDoublePrice();
    if (pkt.HasError())
        return Refuse(net::pkgEBookExe);
    CSymbolData* symbol = HaveSymbol(name);
    if (!symbol)
        return 0;
    // An execution is only announced here. No resting order changes, so any size reduction has to
    // arrive in a message of its own.
    FireEcnExe(symbol, static_cast<uint8_t>(venue), static_cast<uint8_t>(flags), price, shares,
               time);
    ProfileStop(8);
    return 1;
}

int CQuoteMessageHandlers::OnEBookRfsh(CPacket& pkt)
{
    SetProfileName(10, "EBook_Rfsh");
    ProfileStart(10);
    const int venue = pkt.GetByte();
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    // Elements of a braced list are evaluated left to right, so the first byte is certain to be
    // the count for side 0.
    const int counts[2] = {pkt.GetByte(), pkt.GetByte()};
    SideOrder orders[2 * 255];
    const int total = counts[0] + counts[1];
    // Both sides are read as one list, so the first price of the second side is coded from the
    // last price of the first.
    if (!ReadSideOrders<false, false>(pkt, orders, total))
        return Refuse(net::pkgEBookRfsh);
    CSymbolData* symbol = HaveSymbol(name);
    CEcnBook* book = symbol ? symbol->GetEcnBook(venue) : nullptr;
    if (!book)
        return 0;
    // Position decides the side. With counts of 2 and 3, entries 0 and 1 go to side 0 and entries
    // 2 to 4 to the ask side. Orders already in the book are not cleared first.
    for (int i = 0; i < total; ++i)
        book->Insert(i < counts[0] ? 0 : CEcnBook::kAskSide, orders[i].ref, orders[i].shares,
                     orders[i].price);
    for (int side = 0; side < 2; ++side)
    {
        // A side fires once for the whole refresh, and not at all when it had no entries.
        if (counts[side])
            FireEcnBook(symbol, static_cast<uint8_t>(venue), static_cast<uint8_t>(side), 0);
    }
    ProfileStop(10);
    return 1;
}

int CQuoteMessageHandlers::OnEBookTSRfsh(CPacket& pkt)
{
    SetProfileName(12, "EBook_TSRfsh");
    ProfileStart(12);
    struct Exe
    {
        uint16_t word;
        double price;
        int32_t shares;
        int32_t time;
    };
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    const int count = pkt.GetByte();
    Exe exes[255];
    double previous = 0;
    for (int i = 0; i < count && !pkt.HasError(); ++i)
    {
        // Two bytes in one: the high one is the venue and the low one the flags, so 0x0341 is
        // venue 3 with flags 0x41.
        exes[i].word = pkt.GetWord();
        exes[i].price = pkt.GetPrice(previous);
        exes[i].shares = static_cast<int32_t>(pkt.GetQty());
        exes[i].time = pkt.GetDelta(m_timeBase);
    }
    if (pkt.HasError())
        return Refuse(net::pkgEBookTSRfsh);
    CSymbolData* symbol = HaveSymbol(name);
    if (!symbol)
        return 0;
    for (int i = 0; i < count; ++i)
        FireEcnExe(symbol, static_cast<uint8_t>(exes[i].word >> 8),
                   static_cast<uint8_t>(exes[i].word), exes[i].price, exes[i].shares, exes[i].time);
    ProfileStop(12);
    return 1;
}

int CQuoteMessageHandlers::OnEBookEvent(CPacket& pkt)
{
    SetProfileName(7, "EBook_Event");
    ProfileStart(7);
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    const int venue = pkt.GetByte();
    const int32_t event = pkt.GetInt();
    if (pkt.HasError())
        return Refuse(net::pkgEBookEvent);
    CSymbolData* symbol = GetSymbol(name, 0);
    CEcnBook* book = symbol ? symbol->GetEcnBook(venue) : nullptr;
    if (!book)
        return 0;
    // Other event numbers are accepted and leave the book as it is.
    if (event == 1)
        book->Clear();
    ProfileStop(7);
    return 1;
}

int CQuoteMessageHandlers::OnPkgBulkQuote(CPacket& pkt)
{
    struct Entry
    {
        char name[kNameSize];
        int mask;
        double prices[7];
        int32_t quantity;
    };
    // Shared by both passes so that they consume exactly the same bytes. Bit n of the mask
    // announces prices[n], and fields that are absent are set to 0, so the mask must be checked
    // before a value is used.
    auto read = [](CPacket& p, Entry& e, double& previous) {
        p.GetStrWhole(e.name, sizeof e.name);
        e.mask = p.GetByte();
        for (int bit = 0; bit < 7; ++bit)
            e.prices[bit] = (e.mask & (1 << bit)) ? p.GetPrice(previous) : 0;
        e.quantity = (e.mask & 0x80) ? p.GetInt() : 0;
    };
    // The whole message is read once before anything is stored, then again to store it.
    const uint16_t start = pkt.GetLen();
    const int count = pkt.GetWord();
    Entry entry;
    double previous = 0;
    // This pass only proves the message is complete, and the one entry is overwritten each time.
    for (int i = 0; i < count && !pkt.HasError(); ++i)
        read(pkt, entry, previous);
    if (pkt.HasError())
        return Refuse(net::pkgBulkQuote);

    pkt.SetLen(start);
    pkt.GetWord();
    // The second pass must start from the same running price as the first, or every compact price
    // would decode differently.
    previous = 0;
    // Every entry takes at least two bytes.
    CSymbolData* symbols[CPacket::kMaxPacket / 2];
    int collected = 0;
    // No error test is needed, since the same bytes were already read without one.
    for (int i = 0; i < count; ++i)
    {
        read(pkt, entry, previous);
        // A leading '+' marks an option, with its key right after it. A lone '+' has no key and is
        // skipped.
        if (entry.name[0] == '+')
        {
            st_Option* option = entry.name[1] ? GetOptionFor(entry.name + 1, "") : nullptr;
            if (!option)
                continue;
            // Options give the mask bits a different order than symbols do: bit 0x01 is the bid
            // here but the ask below. Options are stored without a call to NotifyOption.
            double* fields[7] = {&option->bid, &option->ask,  &option->last, &option->high,
                                 &option->low, &option->open, &option->close};
            for (int bit = 0; bit < 7; ++bit)
            {
                if (entry.mask & (1 << bit))
                    *fields[bit] = entry.prices[bit];
            }
            if (entry.mask & 0x80)
                option->openInterest = entry.quantity;
            continue;
        }
        CSymbolData* symbol = HaveSymbol(entry.name);
        if (!symbol)
            continue;
        const int m = entry.mask;
        if (m & 0x01)
            symbol->m_ask = entry.prices[0];
        if (m & 0x02)
            symbol->SetBid(entry.prices[1]);
        if (m & 0x04)
            symbol->SetLast(entry.prices[2]);
        if (m & 0x08)
            symbol->m_open = entry.prices[3];
        if (m & 0x10)
            symbol->m_prevClose = entry.prices[4];
        if (m & 0x20)
            symbol->m_high = entry.prices[5];
        if (m & 0x40)
            symbol->m_low = entry.prices[6];
        if (m & 0x80)
            symbol->m_quantity = entry.quantity;
        // A symbol named twice in the message is listed twice.
        symbols[collected++] = symbol;
    }
    // Done once after the loop, so the risk windows see the complete set of new prices.
    if (collected)
        RefreshRiskWindows({symbols, static_cast<std::size_t>(collected)});
    return 1;
}

int CQuoteMessageHandlers::OnPkgOptionReq(CPacket& pkt, int subType)
{
    switch (subType)
    {
    case 1:
        return OnOptionQuote(pkt);
    case 2:
        return OnOptionBook(pkt);
    case 3:
        return OnOptionContract(pkt);
    default:
        return pkt.HasError() ? Refuse(net::pkgOptionReq) : 0;
    }
}

int CQuoteMessageHandlers::OnOptionQuote(CPacket& pkt)
{
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    int mask = pkt.GetByte();
    // Bit 0x01 says a second mask byte follows, which becomes bits 8 to 15. Bytes 0x05 and 0x04
    // give 0x0405, announcing the bid (0x04) and the last price (0x400).
    if (mask & 0x01)
        mask |= pkt.GetByte() << 8;
    double prices[16] = {};
    int32_t values[16] = {};
    double previous = 0;
    // Fields arrive in ascending bit order. Bit 0 was used up above and bit 1 announces no field,
    // so the walk starts at 2.
    for (int bit = 2; bit < 16; ++bit)
    {
        const int m = 1 << bit;
        if (!(mask & m))
            continue;
        switch (m)
        {
        case 0x08:
        case 0x40:
        case 0x800:
        case 0x8000:
            values[bit] = static_cast<int32_t>(pkt.GetQty());
            break;
        case 0x10:
        case 0x80:
            values[bit] = pkt.GetByte();
            break;
        default:
            // The prices share one running value, so an ask that follows a bid is coded from that
            // bid.
            prices[bit] = pkt.GetPrice(previous);
            break;
        }
    }
    if (pkt.HasError())
        return Refuse(net::pkgOptionReq);
    const char* key = OptionKey(name);
    st_Option* option = key[0] ? GetOptionFor(key, "") : nullptr;
    if (!option)
        return 0;
    // Turns a mask bit into its array index, so at(0x400) is 10, the slot the loop above filled
    // for that bit.
    auto at = [](int m) { return std::countr_zero(static_cast<unsigned>(m)); };
    // Fields the mask does not name keep the value the option already had.
    if (mask & 0x04)
        option->bid = prices[at(0x04)];
    if (mask & 0x08)
        option->bidSize = values[at(0x08)];
    if (mask & 0x10)
        option->bidExch = static_cast<char>(values[at(0x10)]);
    if (mask & 0x20)
        option->ask = prices[at(0x20)];
    if (mask & 0x40)
        option->askSize = values[at(0x40)];
    if (mask & 0x80)
        option->askExch = static_cast<char>(values[at(0x80)]);
    if (mask & 0x100)
        option->high = prices[at(0x100)];
    if (mask & 0x200)
        option->low = prices[at(0x200)];
    if (mask & 0x400)
        option->last = prices[at(0x400)];
    if (mask & 0x800)
        option->volume = values[at(0x800)];
    if (mask & 0x1000)
        option->open = prices[at(0x1000)];
    if (mask & 0x2000)
        option->close = prices[at(0x2000)];
    if (mask & 0x4000)
        option->prevClose = prices[at(0x4000)];
    if (mask & 0x8000)
        option->openInterest = values[at(0x8000)];
    NotifyOption(*option, mask);
    return 1;
}

int CQuoteMessageHandlers::OnOptionBook(CPacket& pkt)
{
    struct Pair
    {
        char exch;
        char flag;
        OptionBookPair quote;
    };
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    const int count = pkt.GetByte();
    Pair pairs[255];
    double previous = 0;
    for (int i = 0; i < count && !pkt.HasError(); ++i)
    {
        Pair& p = pairs[i];
        p.exch = static_cast<char>(pkt.GetByte());
        p.flag = static_cast<char>(pkt.GetByte());
        // The running price passes from bid to ask and on to the next pair's bid, so these four
        // reads must stay in this order.
        p.quote.bid = pkt.GetPrice(previous);
        p.quote.bidSize = static_cast<int>(pkt.GetQty());
        p.quote.ask = pkt.GetPrice(previous);
        p.quote.askSize = static_cast<int>(pkt.GetQty());
    }
    if (pkt.HasError())
        return Refuse(net::pkgOptionReq);
    st_Option* option = GetOption(OptionKey(name), 0);
    if (!option)
        return 0;
    for (int i = 0; i < count; ++i)
    {
        const Pair& p = pairs[i];
        // Bids are the descending side 1, asks the ascending side 0.
        option->SetSideQuote(1, p.exch, p.flag, p.quote.bid, p.quote.bidSize);
        option->SetSideQuote(0, p.exch, p.flag, p.quote.ask, p.quote.askSize);
    }
    // A lone pair is passed along directly; for any other count the hook gets null and has the
    // option itself to work from. The pointer is into a local array and is valid only during the
    // call.
    GetMarketWindowHooks().OnOptionBook(*option, count == 1 ? &pairs[0].quote : nullptr);
    GetMontageHooks().UpdateOptionBook(*option);
    return 1;
}

int CQuoteMessageHandlers::OnOptionContract(CPacket& pkt)
{
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    char underlying[kNameSize];
    pkt.GetStrWhole(underlying, sizeof underlying);
    const int32_t strike = pkt.GetInt();
    const auto root = static_cast<char>(pkt.GetByte());
    const int32_t contractSize = pkt.GetInt();
    const int32_t expiry = pkt.GetInt();
    const int32_t quantity = pkt.GetInt();
    double previous = 0;
    // The ask comes first on the wire and the bid is coded from it, so the two reads cannot be
    // swapped.
    const double ask = pkt.GetPrice(previous);
    const double bid = pkt.GetPrice(previous);
    if (pkt.HasError())
        return Refuse(net::pkgOptionReq);
    const char* key = OptionKey(name);
    st_Option* option = key[0] ? GetOptionFor(key, underlying) : nullptr;
    if (!option)
        return 0;
    RegisterUnderlying(*option, underlying);
    option->strike = strike;
    option->rootByte = root;
    option->contractSize = contractSize;
    option->expiry = expiry;
    option->openInterest = quantity;
    option->ask = ask;
    option->bid = bid;
    // The message carries no mask of its own, so a fixed 0xFF is passed.
    NotifyOption(*option, 0xFF);
    return 1;
}

int CQuoteMessageHandlers::OnPkgOptionInfo(CPacket& pkt)
{
    char name[kNameSize];
    pkt.GetStrWhole(name, sizeof name);
    const int mask = pkt.GetWord();
    // Everything optional starts at zero, so a part that is not sent has a defined value when it
    // is stored.
    char underlying[kNameSize] = {};
    char root = 0;
    int32_t strike = 0;
    int32_t expiry = 0;
    int flags = 0;
    int32_t contractSize = 0;
    int32_t quantity = 0;
    double price0 = 0;
    int32_t lastSize = 0;
    double last[5] = {};
    if (mask & 0x01)
    {
        pkt.GetStrWhole(underlying, sizeof underlying);
        root = static_cast<char>(pkt.GetByte());
        strike = pkt.GetInt();
        expiry = pkt.GetInt();
        flags = pkt.GetByte();
        // These inner flags are separate from the outer mask and are read only within the 0x01
        // block.
        if (flags & 0x01)
            contractSize = pkt.GetWord();
        if (flags & 0x02)
            quantity = pkt.GetInt();
        if (flags & 0x04)
            price0 = pkt.GetDoublePrice();
        if (flags & 0x08)
        {
            lastSize = pkt.GetInt();
            // The five prices arrive as last, low, open, close and previous close, and are stored
            // by index in that order below.
            for (double& v : last)
                v = pkt.GetDoublePrice();
        }
    }
    double ask = 0;
    int32_t askSize = 0;
    double bid = 0;
    int32_t bidSize = 0;
    if (mask & 0x02)
    {
        ask = pkt.GetDoublePrice();
        askSize = pkt.GetInt();
    }
    if (mask & 0x04)
    {
        bid = pkt.GetDoublePrice();
        bidSize = pkt.GetInt();
    }
    if (pkt.HasError())
        return Refuse(net::pkgOptionInfo);
    const char* key = OptionKey(name);
    if (!key[0])
        return 0;
    // The underlying is known only when the 0x01 block was sent, so the other case looks the
    // option up by key alone.
    st_Option* option = (mask & 0x01) ? GetOptionFor(key, underlying) : GetOption(key, 0);
    if (!option)
        return 0;
    if (mask & 0x01)
    {
        RegisterUnderlying(*option, underlying);
        option->rootByte = root;
        option->strike = strike;
        option->expiry = expiry;
        // Within this block, a value whose inner flag was clear is stored as 0 and replaces the
        // old one, unlike OnOptionQuote, which leaves absent fields alone.
        option->contractSize = contractSize;
        option->openInterest = quantity;
        option->high = price0;
        option->volume = lastSize;
        option->last = last[0];
        option->low = last[1];
        option->open = last[2];
        option->close = last[3];
        option->prevClose = last[4];
    }
    // The ask and bid have their own mask bits, so a message without one of them leaves that
    // side's price and size unchanged.
    if (mask & 0x02)
    {
        option->ask = ask;
        option->askSize = askSize;
    }
    if (mask & 0x04)
    {
        option->bid = bid;
        option->bidSize = bidSize;
    }
    NotifyOption(*option, 0xFF);
    return 1;
}
