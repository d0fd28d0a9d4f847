/*
 * Keeps commission deals and their route costs in two block pools, finds deals by id and resolves
 * inherited values through parent deals. The getters start at defaultdeal and look up each further
 * deal in DealStore, so a parent must be stored to count. A deal owns its path list; Assign, Clear
 * and FreeDeal keep that list in step with PathPool, which a plain copy would not.
 */
#include "st_Deal.h"

#include "RecordStore.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>

// The block sizes must cover the records; the header asserts sizeof against the same 392 and 64.
CBlockPool DealPool(392, 2020);
CBlockPool PathPool(64, 2020);
CLockedIntMap<st_Deal*> DealStore(0);

namespace {

constexpr int kInheritSteps = 101;
constexpr int kPathCostSteps = 50;

// The first value up the parent chain of deal (not deal itself) that take accepts.
template <class T, class Take> T Inherit(const st_Deal& deal, T unset, Take take)
{
    std::int32_t id = deal.defaultdeal;
    // The step limit ends the walk when deals name each other as parents in a circle. Only a
    // negative id means no parent, so 0 is looked up.
    for (int step = 0; step < kInheritSteps && id >= 0; ++step)
    {
        const st_Deal* parent = GetDeal(id);
        if (!parent)
            break;
        T value;
        if (take(*parent, value))
            return value;
        id = parent->defaultdeal;
    }
    return unset;
}

// Getter of a value that counts when it is not the unset value.
template <class T> T InheritSet(const st_Deal& deal, T st_Deal::*field, T unset)
{
    return Inherit(deal, unset, [field, unset](const st_Deal& d, T& value) {
        value = d.*field;
        return value != unset;
    });
}

// Getter of a value that counts when its flag bit is set in the deal that holds it.
template <class T>
T InheritFlagged(const st_Deal& deal, T st_Deal::*field, std::int32_t bit, T unset)
{
    // The bit alone decides: a deal with it clear is passed over whatever its field holds, and one
    // with it set ends the search even at -1.
    return Inherit(deal, unset, [field, bit](const st_Deal& d, T& value) {
        value = d.*field;
        return (d.flag & bit) != 0;
    });
}

} // namespace

std::size_t core::RealSize(double v)
{
    // The range test comes first because casting a finite double beyond float range is undefined.
    // 0.5 survives the round trip and takes 5 bytes; 0.1 does not and takes 9, as does NaN, which
    // never equals itself.
    const bool fitsFloat = !std::isfinite(v) || std::fabs(v) <= FLT_MAX;
    return fitsFloat && static_cast<double>(static_cast<float>(v)) == v ? 5 : 9;
}

std::size_t core::DealPathEntrySize(const st_DealPath& path)
{
    // "AB" with costs 0.5 and 0.1 set gives 3 + 2 + 5 + 9 = 19. EncodeEntries checks the packet's
    // room with this size, so it must match what is written there.
    std::size_t size = 1 + 1 + 1 + strnlen(path.Path, sizeof path.Path);
    for (int type = 0; type < st_DealPath::kCostCount; ++type)
        if (path.flag & (1 << type))
            size += RealSize(path.cost[type]);
    return size;
}

void st_DealPath::Copy(const st_DealPath& other)
{
    flag = other.flag;
    std::memcpy(Path, other.Path, sizeof Path);
    // A name that fills all ten bytes loses its last character so that the copy is terminated.
    Path[sizeof Path - 1] = '\0';
    std::memcpy(cost, other.cost, sizeof cost);
}

int st_DealPath::GetCost(int type, double& value) const
{
    // Types count from 1 and bits from 0: type 3 tests 0x4 and reads cost[2].
    if (type < 1 || type > kCostCount || !(flag & (1 << (type - 1))))
        return 0;
    value = cost[type - 1];
    return 1;
}

void st_DealPath::SetCost(int type, bool on, double value)
{
    if (type < 1 || type > kCostCount)
        return;
    if (on)
    {
        cost[type - 1] = value;
        flag |= 1 << (type - 1);
    }
    else
    {
        flag &= ~(1 << (type - 1));
    }
}

void st_DealPath::SetYFlag(char c)
{
    if (c == 'Y' || c == 'y')
        flag |= kYFlag;
    else
        flag &= ~kYFlag;
}

std::string st_DealPath::FormatExport(std::int32_t dealId) const
{
    char line[200];
    // cost[3] goes before cost[2] to match the liqadd, liqrem order of kDealPathExportHeader.
    // Costs are printed even when their flag bit is clear.
    std::snprintf(line, sizeof line, "%d,%.9s,%d,%g,%g,%g,%g,%g", dealId, Path, flag, cost[0],
                  cost[1], cost[3], cost[2], cost[4]);
    return line;
}

st_DealPath* st_Deal::NewPath(const st_DealPath& path)
{
    void* block = PathPool.Alloc();
    if (!block)
        return nullptr;
    auto* copy = new (block) st_DealPath{};
    copy->Copy(path);
    return copy;
}

void st_Deal::FreePaths()
{
    while (st_DealPath* path = paths)
    {
        paths = path->next;
        PathPool.Free(path);
    }
}

void st_Deal::Clear()
{
    // The paths go first, since the memset wipes the deal's pointer to them.
    FreePaths();
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

void st_Deal::Assign(const st_Deal& other)
{
    if (&other == this)
        return;
    FreePaths();
    std::memcpy(static_cast<void*>(this), &other, sizeof *this);
    // The memcpy also copied other's list head; dropping it keeps two deals from owning the same
    // paths. Adding at the head turns A, B, C into C, B, A.
    paths = nullptr;
    for (const st_DealPath* p = other.paths; p; p = p->next)
        AddPath(NewPath(*p), 0);
}

st_DealPath* st_Deal::FindPath(const char* pathName) const
{
    for (st_DealPath* p = paths; p; p = p->next)
        if (std::strncmp(p->Path, pathName, sizeof p->Path) == 0)
            return p;
    return nullptr;
}

void st_Deal::AddPath(st_DealPath* path, int atEnd)
{
    if (!path)
        return;
    if (!atEnd || !paths)
    {
        path->next = paths;
        paths = path;
        return;
    }
    st_DealPath* last = paths;
    while (last->next)
        last = last->next;
    path->next = nullptr;
    last->next = path;
}

void st_Deal::InsertPathAfter(st_DealPath* path, const char* pathName)
{
    if (!path)
        return;
    if (st_DealPath* at = FindPath(pathName))
    {
        path->next = at->next;
        at->next = path;
        return;
    }
    AddPath(path, 1);
}

void st_Deal::RemovePath(const char* pathName)
{
    // link is the pointer that leads to the path, so the head and later paths unlink the same way.
    // Only the first match goes.
    for (st_DealPath** link = &paths; *link; link = &(*link)->next)
    {
        st_DealPath* p = *link;
        if (std::strncmp(p->Path, pathName, sizeof p->Path) == 0)
        {
            *link = p->next;
            PathPool.Free(p);
            return;
        }
    }
}

int st_Deal::CountPaths() const
{
    int count = 0;
    for (const st_DealPath* p = paths; p; p = p->next)
        ++count;
    return count;
}

std::int32_t st_Deal::GetShareLmt() const
{
    // With the parent at -1 and the grandparent at 500 the result is 500; this deal's own sharelmt
    // is not looked at.
    return InheritSet(*this, &st_Deal::sharelmt, -1);
}

double st_Deal::GetShareAdj() const
{
    return InheritSet(*this, &st_Deal::shareadj, -1.0);
}

double st_Deal::GetShareAdj1() const
{
    return InheritSet(*this, &st_Deal::shareadj1, -1.0);
}

double st_Deal::GetLimitAdj() const
{
    return InheritSet(*this, &st_Deal::limitadj, -1.0);
}

double st_Deal::GetMktAdj() const
{
    return InheritSet(*this, &st_Deal::mktadj, -1.0);
}

double st_Deal::GetValAdj() const
{
    return InheritFlagged(*this, &st_Deal::valadj, kValAdj, -1.0);
}

std::int32_t st_Deal::GetBaseShare() const
{
    return InheritSet(*this, &st_Deal::baseshare, -1);
}

double st_Deal::GetBaseCharge() const
{
    return InheritSet(*this, &st_Deal::basecharge, -1.0);
}

std::int32_t st_Deal::GetShareCap() const
{
    return InheritFlagged(*this, &st_Deal::sharecap, kShareCap, -1);
}

std::int32_t st_Deal::GetShareCap1() const
{
    return InheritFlagged(*this, &st_Deal::sharecap1, kShareCap1, -1);
}

double st_Deal::GetCommCap() const
{
    return InheritSet(*this, &st_Deal::commcap, -1.0);
}

double st_Deal::GetMniComm() const
{
    return InheritSet(*this, &st_Deal::mnicomm, -1.0);
}

double st_Deal::GetPathCost(const char* pathName, int type) const
{
    std::int32_t id = defaultdeal;
    for (int step = 0; step < kPathCostSteps && id >= 0; ++step)
    {
        const st_Deal* parent = GetDeal(id);
        if (!parent)
            break;
        double value;
        // A path of that name without this cost type does not end the search; the next parent is
        // tried.
        if (const st_DealPath* path = parent->FindPath(pathName);
            path && path->GetCost(type, value))
            return value;
        id = parent->defaultdeal;
    }
    return -1.0;
}

void InitDealStore()
{
    DealStore.InitHashTable(100);
}

int FreeDealStore()
{
    core::FreeRecords(DealStore, FreeDeal);
    return 1;
}

st_Deal* GetDeal(std::int32_t dealId)
{
    auto* node = DealStore.Find(dealId);
    return node ? node->value : nullptr;
}

st_Deal* NewDeal()
{
    void* block = DealPool.Alloc();
    // Zeroing leaves paths null, which Clear needs, and defaultdeal at 0, which counts as a parent
    // id.
    return block ? new (block) st_Deal{} : nullptr;
}

int FreeDeal(st_Deal* deal)
{
    if (!deal)
        return 1;
    // Clear returns the paths to PathPool before the deal's block is given up. Nothing here takes
    // the deal out of DealStore.
    deal->Clear();
    DealPool.Free(deal);
    return 1;
}
