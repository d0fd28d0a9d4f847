#pragma once

#include "CBlockPool.h"
#include "CLockedIntMap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

// The cost of one route within a commission deal. A record of PathPool, linked into its
// deal's path list; GUI thread.
struct st_DealPath
{
    static constexpr std::int32_t kYFlag = 1 << 7;
    static constexpr int kCostCount = 5;

    std::int32_t flag;       // bits 0-4: cost types 1 to 5 are set; bit 7: 'Y'
    char Path[10];           // the route
    double cost[kCostCount]; // cost/tkt, cost/exe, liqrem, liqadd and a fifth cost
    st_DealPath* next;

    // Copies name, flag word and costs; the link stays.
    void Copy(const st_DealPath& other);
    // 1 with the cost of type 1-5 when its flag bit is set; 0 (value untouched) otherwise.
    int GetCost(int type, double& value) const;
    // on: stores the value and sets the type's bit; off: clears the bit, keeps the value.
    void SetCost(int type, bool on, double value);
    void SetYFlag(char c);
    // The export line "deal,path,flag,cost1,cost2,cost4,cost3,cost5" (no line end).
    std::string FormatExport(std::int32_t dealId) const;
};

static_assert(sizeof(st_DealPath) <= 64 && std::is_trivially_copyable_v<st_DealPath>);

// The header of the path lines of the deal export.
inline constexpr const char kDealPathExportHeader[] =
    "DealId,Path,flag,cost/tkt,cost/exe,liqadd,liqrem,cost5";

// A commission deal: limits and adjustments applied to a trader's trading on an account. A
// value a deal leaves unset (-1, or a clear flag bit) is inherited from its parent chain
// (defaultdeal). A record of DealPool owning its path list; stored deals are owned by
// DealStore; GUI thread.
struct st_Deal
{
    // Flag word bits: which optional values are set (and carried on the wire).
    static constexpr std::int32_t kShareLmt = 0x1;
    static constexpr std::int32_t kShareAdj = 0x2;
    static constexpr std::int32_t kLimitAdj = 0x4;
    static constexpr std::int32_t kMktAdj = 0x8;
    static constexpr std::int32_t kBaseShare = 0x10;
    static constexpr std::int32_t kBaseCharge = 0x20;
    static constexpr std::int32_t kShareCap = 0x40;
    static constexpr std::int32_t kCommCap = 0x80;
    static constexpr std::int32_t kValAdj = 0x100;
    static constexpr std::int32_t kMniComm = 0x200;
    static constexpr std::int32_t kShareCap1 = 0x400;
    static constexpr std::int32_t kShareAdj1 = 0x800;

    // Paths per wire block, and the packet count that the first 1034 message can announce.
    static constexpr int kPathsPerBlock = 52;
    static constexpr int kMaxBlocks = 255;

    std::int32_t DealId;
    std::int32_t Brid;
    std::int32_t flag;
    char name[10];
    std::int32_t defaultdeal; // parent deal; negative: none
    std::int32_t sharelmt;
    double shareadj;
    double limitadj;
    double mktadj;
    double valadj;
    std::int32_t baseshare;
    double basecharge;
    std::int32_t sharecap;
    std::int32_t sharecap1;
    double shareadj1;
    double commcap;
    double mnicomm;
    char note[256];
    std::int32_t DealInt;
    double symbolfee;
    st_DealPath* paths;

    // Returns every path to the pool, then zeroes the deal.
    void Clear();
    // Copies every field of other and copies of its paths (in reverse order); own paths go
    // back to the pool.
    void Assign(const st_Deal& other);

    st_DealPath* FindPath(const char* pathName) const;
    void AddPath(st_DealPath* path, int atEnd);
    // Links path after the path of that name, or at the end when none has it.
    void InsertPathAfter(st_DealPath* path, const char* pathName);
    void RemovePath(const char* pathName);
    int CountPaths() const;

    // Inherited values: the first set value up the parent chain, starting at the parent;
    // the unset value when the chain ends, a deal is missing, or after 101 deals.
    std::int32_t GetShareLmt() const;
    double GetShareAdj() const;
    double GetShareAdj1() const;
    double GetLimitAdj() const;
    double GetMktAdj() const;
    double GetValAdj() const;
    std::int32_t GetBaseShare() const;
    double GetBaseCharge() const;
    std::int32_t GetShareCap() const;
    std::int32_t GetShareCap1() const;
    double GetCommCap() const;
    double GetMniComm() const;
    // The cost of that type of the nearest path of that name up the parent chain (at most
    // 50 deals), starting at the parent; -1.0 when none sets it.
    double GetPathCost(const char* pathName, int type) const;

    // Message 1033 (1032 below level 2): the deal and at most 52 paths (four costs each).
    // The packet is started by the caller and finished here; 1.
    template <class Packet> int Encode(Packet& pkt, int level) const;
    // Message 1034 kind 1: the number of messages of the deal, the deal, and as many paths as
    // fit (at most 52). Finishes the packet; returns the first path not written. Later
    // messages (EncodePathBlock) are planned to have this packet's capacity.
    template <class Packet> st_DealPath* EncodePaths(Packet& pkt, int level) const;
    // Message 1034 kind 2: as many further paths from first as fit (at most 52).
    template <class Packet> st_DealPath* EncodePathBlock(st_DealPath* first, Packet& pkt) const;
    // Reads the 1032/1033 layout after its action byte, replacing the path list (the paths
    // end up in reverse wire order). 1, or 0 when the packet ran short.
    template <class Packet> int Decode(Packet& pkt, int level);
    // Reads a 1034 kind 1 message after its count byte. 1, or 0 when the packet ran short.
    template <class Packet> int DecodeWithPaths(Packet& pkt, int level);
    // Reads a 1034 kind 2 message after its kind byte. 0 when the deal id is not this deal's
    // (nothing more is read) or the packet ran short.
    template <class Packet> int DecodePaths(Packet& pkt);

private:
    template <class Packet> void EncodeBody(Packet& pkt, int level) const;
    template <class Packet> void DecodeBody(Packet& pkt, int level);
    // Writes the entries from first that fit, at most 52, behind a count byte.
    template <class Packet> st_DealPath* EncodeEntries(st_DealPath* first, Packet& pkt) const;
    template <class Packet> int DecodeEntries(Packet& pkt);
    void FreePaths();

public:
    // A pool path holding a copy of path; null when the pool is out of memory.
    static st_DealPath* NewPath(const st_DealPath& path);
};

static_assert(sizeof(st_Deal) <= 392 && std::is_trivially_copyable_v<st_Deal>);

extern CBlockPool DealPool;
extern CBlockPool PathPool;
extern CLockedIntMap<st_Deal*> DealStore;

// Gives the deal store its buckets; once at start-up.
void InitDealStore();
// Returns every deal with its paths to the pools and empties the store; 1.
int FreeDealStore();
st_Deal* GetDeal(std::int32_t dealId);
// A zeroed deal from the pool; null when out of memory.
st_Deal* NewDeal();
// Returns the deal's paths and the deal to the pools; 1.
int FreeDeal(st_Deal* deal);

namespace core {
// Bytes of a path entry of the 1034 messages: length, flag, name and the set costs.
std::size_t DealPathEntrySize(const st_DealPath& path);
// Bytes of a real in the compact form.
std::size_t RealSize(double v);
} // namespace core

// ---- wire forms ----

template <class Packet> void st_Deal::EncodeBody(Packet& pkt, int level) const
{
    pkt.PutInt(DealId);
    pkt.PutInt(flag);
    pkt.PutInt(Brid);
    pkt.PutStrN(name, static_cast<std::uint16_t>(strnlen(name, sizeof name)));
    pkt.PutInt(defaultdeal);
    if (flag & kShareLmt)
        pkt.PutInt(sharelmt);
    if (flag & kShareAdj)
        pkt.PutReal(shareadj);
    if (flag & kLimitAdj)
        pkt.PutReal(limitadj);
    if (flag & kMktAdj)
        pkt.PutReal(mktadj);
    if (flag & kBaseShare)
        pkt.PutInt(baseshare);
    if (flag & kBaseCharge)
        pkt.PutReal(basecharge);
    if (flag & kShareCap)
        pkt.PutInt(sharecap);
    if (flag & kCommCap)
        pkt.PutReal(commcap);
    if (level >= 2)
    {
        if (flag & kValAdj)
            pkt.PutReal(valadj);
        if (flag & kMniComm)
            pkt.PutReal(mnicomm);
    }
    if (level >= 4)
    {
        if (flag & kShareCap1)
            pkt.PutInt(sharecap1);
        if (flag & kShareAdj1)
            pkt.PutReal(shareadj1);
    }
    if (level >= 5)
        pkt.PutReal(symbolfee);
    pkt.PutStrN(note, static_cast<std::uint16_t>(strnlen(note, sizeof note)));
    pkt.PutInt(DealInt);
}

template <class Packet> void st_Deal::DecodeBody(Packet& pkt, int level)
{
    DealId = pkt.GetInt();
    flag = pkt.GetInt();
    Brid = pkt.GetInt();
    pkt.GetStrBuf(name, sizeof name);
    defaultdeal = pkt.GetInt();
    sharelmt = (flag & kShareLmt) ? pkt.GetInt() : -1;
    shareadj = (flag & kShareAdj) ? pkt.GetReal() : -1.0;
    limitadj = (flag & kLimitAdj) ? pkt.GetReal() : -1.0;
    mktadj = (flag & kMktAdj) ? pkt.GetReal() : -1.0;
    baseshare = (flag & kBaseShare) ? pkt.GetInt() : -1;
    basecharge = (flag & kBaseCharge) ? pkt.GetReal() : -1.0;
    sharecap = (flag & kShareCap) ? pkt.GetInt() : -1;
    commcap = (flag & kCommCap) ? pkt.GetReal() : -1.0;
    valadj = (level >= 2 && (flag & kValAdj)) ? pkt.GetReal() : -1.0;
    mnicomm = (level >= 3 && (flag & kMniComm)) ? pkt.GetReal() : -1.0;
    if (level >= 4 && (flag & kShareCap1))
        sharecap1 = pkt.GetInt();
    if (level >= 4 && (flag & kShareAdj1))
        shareadj1 = pkt.GetReal();
    if (level >= 5)
        symbolfee = pkt.GetReal();
    pkt.GetStrBuf(note, sizeof note);
    DealInt = pkt.GetInt();
}

template <class Packet> int st_Deal::Encode(Packet& pkt, int level) const
{
    pkt.PutWord(level >= 2 ? 1033 : 1032);
    pkt.PutByte(1);
    EncodeBody(pkt, level);
    int count = 0;
    for (const st_DealPath* p = paths; p && count < kPathsPerBlock; p = p->next)
        ++count;
    pkt.PutByte(count);
    const st_DealPath* p = paths;
    for (int n = 0; n < count; ++n, p = p->next)
    {
        pkt.PutByte(p->flag);
        pkt.PutStrN(p->Path, static_cast<std::uint16_t>(strnlen(p->Path, sizeof p->Path)));
        for (int type = 0; type < 4; ++type)
            if (p->flag & (1 << type))
                pkt.PutReal(p->cost[type]);
    }
    pkt.Finish();
    return 1;
}

template <class Packet> st_DealPath* st_Deal::EncodeEntries(st_DealPath* first, Packet& pkt) const
{
    const std::uint16_t countAt = pkt.GetLen();
    pkt.PutByte(0);
    int count = 0;
    st_DealPath* p = first;
    // Every entry is measured before it is written, so a packet never outgrows its room.
    for (; p && count < kPathsPerBlock; p = p->next, ++count)
    {
        const std::size_t size = core::DealPathEntrySize(*p);
        if (size > pkt.GetRoom())
            break;
        pkt.PutByte(static_cast<int>(size - 1));
        pkt.PutByte(p->flag);
        pkt.PutStrN(p->Path, static_cast<std::uint16_t>(strnlen(p->Path, sizeof p->Path)));
        for (int type = 0; type < st_DealPath::kCostCount; ++type)
            if (p->flag & (1 << type))
                pkt.PutReal(p->cost[type]);
    }
    const std::uint16_t end = pkt.SetLen(countAt);
    pkt.PutByte(count);
    pkt.SetLen(end);
    return p;
}

template <class Packet> st_DealPath* st_Deal::EncodePaths(Packet& pkt, int level) const
{
    pkt.PutWord(1034);
    pkt.PutByte(1);
    pkt.PutByte(1);
    const std::uint16_t blocksAt = pkt.GetLen();
    pkt.PutByte(1);
    const std::uint16_t bodyAt = pkt.GetLen();
    pkt.PutWord(0);
    EncodeBody(pkt, level);
    const std::uint16_t bodyEnd = pkt.GetLen();
    pkt.SetLen(bodyAt);
    pkt.PutWord(bodyEnd - bodyAt - 2);
    pkt.SetLen(bodyEnd);
    st_DealPath* rest = EncodeEntries(paths, pkt);

    // The count of the messages that follow, planned with the room a kind 2 message leaves.
    constexpr std::size_t kBlockHeader = 2 + 2 + 1 + 1 + 4 + 1;
    const std::size_t blockRoom =
        pkt.GetCapacity() > kBlockHeader ? pkt.GetCapacity() - kBlockHeader : 0;
    int blocks = 1;
    for (const st_DealPath* p = rest; p;)
    {
        std::size_t used = 0;
        int count = 0;
        for (; p && count < kPathsPerBlock; p = p->next, ++count)
        {
            const std::size_t size = core::DealPathEntrySize(*p);
            if (used + size > blockRoom)
                break;
            used += size;
        }
        if (count == 0)
            break; // a path that no message can hold; the sender's block fails on it
        ++blocks;
    }
    const std::uint16_t end = pkt.SetLen(blocksAt);
    pkt.PutByte(blocks > kMaxBlocks ? kMaxBlocks : blocks);
    pkt.SetLen(end);
    pkt.Finish();
    return rest;
}

template <class Packet> st_DealPath* st_Deal::EncodePathBlock(st_DealPath* first, Packet& pkt) const
{
    pkt.PutWord(1034);
    pkt.PutByte(1);
    pkt.PutByte(2);
    pkt.PutInt(DealId);
    st_DealPath* rest = EncodeEntries(first, pkt);
    pkt.Finish();
    return rest;
}

template <class Packet> int st_Deal::Decode(Packet& pkt, int level)
{
    FreePaths();
    DecodeBody(pkt, level);
    int count = pkt.GetByte();
    for (int n = 0; n < count && !pkt.HasError(); ++n)
    {
        st_DealPath path{};
        for (double& c : path.cost)
            c = -1.0;
        path.flag = pkt.GetByte();
        pkt.GetStrBuf(path.Path, sizeof path.Path);
        for (int type = 0; type < 4; ++type)
            if (path.flag & (1 << type))
                path.cost[type] = pkt.GetReal();
        if (!pkt.HasError())
            AddPath(NewPath(path), 0);
    }
    return pkt.HasError() ? 0 : 1;
}

template <class Packet> int st_Deal::DecodeEntries(Packet& pkt)
{
    int count = pkt.GetByte();
    for (int n = 0; n < count && !pkt.HasError(); ++n)
    {
        const int length = pkt.GetByte();
        const std::uint32_t end = pkt.GetLen() + static_cast<std::uint32_t>(length);
        st_DealPath path{};
        for (double& c : path.cost)
            c = -1.0;
        path.flag = pkt.GetByte();
        pkt.GetStrBuf(path.Path, sizeof path.Path);
        for (int type = 0; type < st_DealPath::kCostCount; ++type)
            if ((path.flag & (1 << type)) && pkt.GetLen() < end)
                path.cost[type] = pkt.GetReal();
        if (end > 0xFFFF || pkt.GetLen() > end)
            pkt.SetLen(0xFFFF); // an entry longer than its length byte: refuse the packet
        else
            pkt.SetLen(static_cast<std::uint16_t>(end));
        if (!pkt.HasError())
            AddPath(NewPath(path), 0);
    }
    return pkt.HasError() ? 0 : 1;
}

template <class Packet> int st_Deal::DecodeWithPaths(Packet& pkt, int level)
{
    FreePaths();
    const std::uint32_t bodyEnd = pkt.GetWord() + static_cast<std::uint32_t>(pkt.GetLen());
    DecodeBody(pkt, level);
    // Fields a newer sender adds after the body are skipped; a body longer than its length
    // word says is refused.
    pkt.SetLen(bodyEnd > 0xFFFF || pkt.GetLen() > bodyEnd ? 0xFFFF
                                                          : static_cast<std::uint16_t>(bodyEnd));
    if (pkt.HasError())
        return 0;
    return DecodeEntries(pkt);
}

template <class Packet> int st_Deal::DecodePaths(Packet& pkt)
{
    if (pkt.GetInt() != DealId || pkt.HasError())
        return 0;
    return DecodeEntries(pkt);
}
