// Venue book operations on books of 10, 1,000 and 10,000 orders per side, ours against a
// std::multimap by price with a std::unordered_map by reference; each run applies 1,000,000
// mixed operations, so the time per iteration is the cost of one operation. Symbol look-up in
// the symbol store against std::unordered_map<std::string, ...> with ready-made keys.
#include "CEcnBook.h"
#include "CSymbolData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The length of each operation list and also the fixed iteration count of the book benchmarks. The
// two must stay equal, because the timed loops index work.ops without a bounds check.
constexpr int kOps = 1000000;

enum class OpKind
{
    Insert,
    Remove,
    SetShares,
    SetPrice
};

struct Op
{
    OpKind kind;
    int side;
    int ref;
    int shares;
    double price;
};

struct Workload
{
    std::vector<Op> fill; // the starting book
    std::vector<Op> ops;
};

double RandomPrice(std::mt19937& random, int side)
{
    // 1,000 one-cent levels per side, bids below 100 and asks above.
    int tick = static_cast<int>(random() % 1000);
    // Ticks run from 0 to 999, so bids span 99.99 down to 90.00 and asks 100.01 up to 110.00; the
    // sides never cross.
    return side ? 100.01 + tick * 0.01 : 99.99 - tick * 0.01;
}

// Inserts and removes balance around the depth; modifies touch live orders.
Workload MakeWorkload(int depth)
{
    // Seeding with the depth makes the workload repeatable from run to run.
    std::mt19937 random(static_cast<unsigned>(depth));
    Workload work;
    // References resting on each side after the operations so far, so that later removes and
    // modifies name an order that exists at that point.
    std::vector<int> live[2];
    // One counter serves both sides, so no reference is ever used twice.
    int nextRef = 1;
    for (int side = 0; side < 2; ++side)
    {
        for (int i = 0; i < depth; ++i)
        {
            work.fill.push_back({OpKind::Insert, side, nextRef, 100, RandomPrice(random, side)});
            live[side].push_back(nextRef++);
        }
    }
    work.ops.reserve(kOps);
    for (int i = 0; i < kOps; ++i)
    {
        int side = static_cast<int>(random() % 2);
        std::vector<int>& refs = live[side];
        int roll = static_cast<int>(random() % 100);
        // Each side starts full, so a roll below 60 removes when the side is at depth and inserts
        // when it is one short. At depth 10 a side therefore holds 9 or 10 orders throughout.
        bool grow = refs.size() < static_cast<std::size_t>(depth);
        // The empty check also keeps the modulo below from dividing by zero.
        if (refs.empty() || (roll < 60 && grow))
        {
            work.ops.push_back({OpKind::Insert, side, nextRef, 100, RandomPrice(random, side)});
            refs.push_back(nextRef++);
            continue;
        }
        std::size_t at = random() % refs.size();
        int ref = refs[at];
        if (roll < 60)
        {
            work.ops.push_back({OpKind::Remove, side, ref, 0, 0});
            // Overwriting the slot with the last reference and popping takes constant time; the
            // order of refs does not matter because picks are random.
            refs[at] = refs.back();
            refs.pop_back();
        }
        else if (roll < 90)
        {
            // The roll is 60 to 89 here, which gives 61 to 90 shares.
            work.ops.push_back({OpKind::SetShares, side, ref, 1 + roll, 0});
        }
        else
        {
            work.ops.push_back({OpKind::SetPrice, side, ref, 100, RandomPrice(random, side)});
        }
    }
    return work;
}

// Both book benchmarks get the same list for a depth, built on first request and outside the timed
// loop. Map nodes do not move, so a returned reference stays valid when other depths are added.
const Workload& WorkloadFor(int depth)
{
    static std::map<int, Workload> cache;
    auto it = cache.find(depth);
    if (it == cache.end())
        it = cache.emplace(depth, MakeWorkload(depth)).first;
    return it->second;
}

void Apply(CEcnBook& book, const Op& op)
{
    switch (op.kind)
    {
    case OpKind::Insert:
        book.Insert(op.side, op.ref, op.shares, op.price);
        break;
    case OpKind::Remove:
        book.Remove(op.side, op.ref);
        break;
    case OpKind::SetShares:
        book.Modify(op.side, op.ref, op.shares, 0);
        break;
    case OpKind::SetPrice:
        // The side argument also carries the flag that marks a price change; the shares-only case
        // above leaves it off and passes 0 as the price.
        book.Modify(op.side | CEcnBook::kSetPrice, op.ref, op.shares, op.price);
        break;
    }
}

// The standard-library peer: orders by price level (after equal prices) and by reference.
class PeerBook
{
public:
    void Apply(const Op& op)
    {
        switch (op.kind)
        {
        case OpKind::Insert:
            // The index keeps the multimap iterator, which stays valid until that very order is
            // erased. A repeated reference would overwrite the entry and leave the older order
            // unreachable through the index.
            m_byRef[op.ref] = m_sides[op.side].emplace(Level(op.side, op.price),
                                                       Order{op.ref, op.shares, op.price});
            break;
        case OpKind::Remove:
            if (auto it = m_byRef.find(op.ref); it != m_byRef.end())
            {
                // The order goes first, while the index entry holding its iterator still exists.
                m_sides[op.side].erase(it->second);
                m_byRef.erase(it);
            }
            break;
        case OpKind::SetShares:
            if (auto it = m_byRef.find(op.ref); it != m_byRef.end())
                it->second->second.shares = op.shares;
            break;
        case OpKind::SetPrice:
            if (auto it = m_byRef.find(op.ref); it != m_byRef.end())
            {
                // A multimap key cannot change in place, so the order is copied out before the
                // erase invalidates the iterator, then put back behind any others at the new
                // level. The index entry is updated to the new position.
                Order order = it->second->second;
                order.price = op.price;
                m_sides[op.side].erase(it->second);
                it->second = m_sides[op.side].emplace(Level(op.side, op.price), order);
            }
            break;
        }
    }

private:
    struct Order
    {
        int ref;
        int shares;
        double price;
    };
    using Side = std::multimap<long long, Order>;

    static long long Level(int side, double price)
    {
        // Rounding to whole millionths lets equal prices share a level despite floating-point
        // error. Bids are negated so that the best price sorts first on both sides: 99.99 becomes
        // -99990000, ahead of 99.98 at -99980000.
        long long micro = std::llround(price * 1e6);
        return side ? micro : -micro;
    }

    Side m_sides[2];
    std::unordered_map<int, Side::iterator> m_byRef;
};

void BookOurs(benchmark::State& state)
{
    const Workload& work = WorkloadFor(static_cast<int>(state.range(0)));
    CEcnBook book;
    for (const Op& op : work.fill)
        Apply(book, op);
    // Filling the book above is not timed; from here each iteration consumes the next operation in
    // order.
    std::size_t i = 0;
    for (auto _ : state)
        Apply(book, work.ops[i++]);
    state.counters["orders"] = book.GetCount();
}

void BookPeer(benchmark::State& state)
{
    const Workload& work = WorkloadFor(static_cast<int>(state.range(0)));
    PeerBook book;
    for (const Op& op : work.fill)
        book.Apply(op);
    std::size_t i = 0;
    for (auto _ : state)
        book.Apply(work.ops[i++]);
}

std::vector<std::string> SymbolNames(int count)
{
    // The fixed seed gives both look-up benchmarks the same names.
    std::mt19937 random(7);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
    {
        std::string name;
        int length = 1 + static_cast<int>(random() % 5);
        for (int c = 0; c < length; ++c)
            name += static_cast<char>('A' + random() % 26);
        // Names have one to five letters and a digit, and can repeat: one-letter names allow only
        // 26 * 10 = 260 combinations.
        names.push_back(name + std::to_string(i % 10));
    }
    return names;
}

void LookupOurs(benchmark::State& state)
{
    auto names = SymbolNames(static_cast<int>(state.range(0)));
    // The store is reached without a handle, so each run sets it up before the first look-up and
    // frees it after the loop. The library may call this function several times while it settles
    // on an iteration count.
    InitSymbolStore(200);
    for (const std::string& name : names)
        GetSymbol(name.c_str(), 1);
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(GetSymbol(names[i].c_str(), 0));
        // Wraps by comparison rather than by a modulo, which would add a division to the timed
        // work; with 200 names, 199 is followed by 0.
        i = i + 1 == names.size() ? 0 : i + 1;
    }
    FreeSymbolStore();
}

void LookupPeer(benchmark::State& state)
{
    auto names = SymbolNames(static_cast<int>(state.range(0)));
    std::unordered_map<std::string, CSymbolData*> store;
    // Look-up touches only the keys, so null values are enough; a repeated name leaves the first
    // entry in place.
    for (const std::string& name : names)
        store.emplace(name, nullptr);
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(store.find(names[i]));
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}

void RegisterAll()
{
    for (int depth : {10, 1000, 10000})
    {
        std::string suffix = "/" + std::to_string(depth);
        benchmark::RegisterBenchmark(("BM_Book/Ours" + suffix).c_str(), BookOurs)
            ->Arg(depth)
            ->Iterations(kOps);
        benchmark::RegisterBenchmark(("BM_Book/Peer" + suffix).c_str(), BookPeer)
            ->Arg(depth)
            ->Iterations(kOps);
    }
    for (int count : {200, 2000, 20000})
    {
        std::string suffix = "/" + std::to_string(count);
        benchmark::RegisterBenchmark(("BM_SymbolLookup/Ours" + suffix).c_str(), LookupOurs)
            ->Arg(count);
        benchmark::RegisterBenchmark(("BM_SymbolLookup/Peer" + suffix).c_str(), LookupPeer)
            ->Arg(count);
    }
}

// Initialising this constant runs the registration before main; the comma expression supplies the
// value.
const bool registered = (RegisterAll(), true);

} // namespace
