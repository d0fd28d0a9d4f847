// The locked maps against std::unordered_map behind a mutex: insert, find and remove of 10,000
// to 1,000,000 entries, each single operation taking its container's lock as the stores do.
// Both sides are sized for the entry count up front (bucket count / reserve).
#include "CLockedIntMap.h"
#include "CLockedStrMap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// What the maps point to. They hold only a pointer, so the record's size plays no part in the
// timings.
struct Record
{
    int id;
};

// Builds the keys for a size once and returns the cached vector afterwards. The reference stays
// valid when other sizes are added, since an unordered_map does not move its elements on a rehash.
const std::vector<int>& Keys(std::size_t n)
{
    static std::unordered_map<std::size_t, std::vector<int>> cache;
    auto& keys = cache[n];
    if (keys.empty())
    {
        std::mt19937 rng(42);
        keys.resize(n);
        // Spread ids like server ids: distinct, not consecutive.
        for (std::size_t i = 0; i < n; ++i)
            keys[i] = static_cast<int>(i * 7919 + 13);
        // The fixed seed gives both sides the same insertion order, and the same one in every run.
        std::shuffle(keys.begin(), keys.end(), rng);
    }
    return keys;
}

// The text form of Keys(n), in the same order and cached the same way. All 32 bits of a key are
// printed, so distinct keys give distinct texts.
const std::vector<std::string>& Texts(std::size_t n)
{
    static std::unordered_map<std::size_t, std::vector<std::string>> cache;
    auto& texts = cache[n];
    if (texts.empty())
    {
        char buffer[20];
        for (int key : Keys(n))
        {
            // Key 7932 becomes "S00001EFC.Q". The result is 11 characters plus the terminator, and
            // the cast prints a negative key as its 32-bit pattern.
            std::snprintf(buffer, sizeof buffer, "S%08X.Q", static_cast<unsigned>(key));
            texts.emplace_back(buffer);
        }
    }
    return texts;
}

// Every entry points here. The address is not null, so a null result from Find can only mean a
// missing key.
Record g_record{1};

// The peer: what a store would be with the standard library.
template <class K> struct PeerMap
{
    std::mutex mutex;
    std::unordered_map<K, Record*> map;

    // Makes enough buckets for n entries up front, so no rehash falls into the timed insertions.
    explicit PeerMap(std::size_t n) { map.reserve(n); }
    void Add(const K& key)
    {
        std::lock_guard<std::mutex> hold(mutex);
        // emplace leaves an existing entry as it is, but the key lists hold no duplicates.
        map.emplace(key, &g_record);
    }
    Record* Find(const K& key)
    {
        std::lock_guard<std::mutex> hold(mutex);
        auto it = map.find(key);
        return it == map.end() ? nullptr : it->second;
    }
    void Remove(const K& key)
    {
        std::lock_guard<std::mutex> hold(mutex);
        map.erase(key);
    }
};

// Gives our map the same Add, Find and Remove as PeerMap, so the workload templates below run
// unchanged on either side. The lock is left to the map's own methods.
struct OursInt
{
    CLockedIntMap<Record*> map;
    explicit OursInt(std::size_t n) : map(n) {}
    void Add(int key) { map.Add(key, &g_record); }
    Record* Find(int key)
    {
        auto* node = map.Find(key);
        return node ? node->value : nullptr;
    }
    void Remove(int key) { map.Remove(key); }
};

// As OursInt, for text keys: the std::string is handed on as a C string, so the map receives no
// length.
struct OursStr
{
    CLockedStrMap<Record*> map;
    explicit OursStr(std::size_t n) : map(n) {}
    void Add(const std::string& key) { map.Add(key.c_str(), &g_record); }
    Record* Find(const std::string& key)
    {
        auto* node = map.Find(key.c_str());
        return node ? node->value : nullptr;
    }
    void Remove(const std::string& key) { map.Remove(key.c_str()); }
};

// Times only the Add calls. Each iteration needs a fresh map, because the previous one already
// holds all the keys, and creating and deleting it happens with the clock stopped.
template <class Map, class KeySource> void Insert(benchmark::State& state, KeySource keysOf)
{
    auto n = static_cast<std::size_t>(state.range(0));
    const auto& keys = keysOf(n);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* map = new Map(n);
        state.ResumeTiming();
        for (const auto& key : keys)
            map->Add(key);
        state.PauseTiming();
        delete map;
        state.ResumeTiming();
    }
    // Each iteration handles n entries, so the reported rate is per entry and can be compared
    // across sizes.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

// The map is filled once before the loop, as lookups do not change its entries.
template <class Map, class KeySource> void Find(benchmark::State& state, KeySource keysOf)
{
    auto n = static_cast<std::size_t>(state.range(0));
    const auto& keys = keysOf(n);
    Map map(n);
    for (const auto& key : keys)
        map.Add(key);
    // A copy in another order. Probing in insertion order could walk the entries much as they were
    // allocated, which would flatter the memory cache.
    auto probes = keys;
    std::shuffle(probes.begin(), probes.end(), std::mt19937(7));
    for (auto _ : state)
    {
        std::size_t hits = 0;
        for (const auto& key : probes)
            hits += map.Find(key) != nullptr;
        // Keeps the compiler from dropping the lookups, whose count is not used otherwise.
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

// Empties the map completely, so it has to be refilled with the clock stopped before each pass.
// The removal order is shuffled separately from the insertion order, with a fixed seed.
template <class Map, class KeySource> void Remove(benchmark::State& state, KeySource keysOf)
{
    auto n = static_cast<std::size_t>(state.range(0));
    const auto& keys = keysOf(n);
    auto order = keys;
    std::shuffle(order.begin(), order.end(), std::mt19937(9));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* map = new Map(n);
        for (const auto& key : keys)
            map->Add(key);
        state.ResumeTiming();
        for (const auto& key : order)
            map->Remove(key);
        state.PauseTiming();
        delete map;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

// The written return type matters: without it the lambda would return by value, and each workload
// would copy the whole key list.
const auto kIntKeys = [](std::size_t n) -> const std::vector<int>& { return Keys(n); };
const auto kTextKeys = [](std::size_t n) -> const std::vector<std::string>& { return Texts(n); };

// Registers one workload for ours and the peer side by side, so each pair runs back to back.
template <class Ours, class Peer, class KeySource>
void RegisterPair(const std::string& name, KeySource keys,
                  void (*ours)(benchmark::State&, KeySource),
                  void (*peer)(benchmark::State&, KeySource))
{
    // The size given to Arg comes back in the workload as state.range(0) and is appended to the
    // name, as in "Find/IntMap/Ours/10000".
    for (std::int64_t n : {10000, 100000, 1000000})
    {
        benchmark::RegisterBenchmark((name + "/Ours").c_str(), ours, keys)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/Peer").c_str(), peer, keys)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
    }
}

// Instantiates the three workloads for both map types. The key source goes along as an argument,
// so the key lists are built when a benchmark first asks for them, not at registration.
template <class Ours, class Peer, class KeySource>
void RegisterWorkloads(const std::string& kind, KeySource keys)
{
    RegisterPair<Ours, Peer>("Insert/" + kind, keys, Insert<Ours, KeySource>,
                             Insert<Peer, KeySource>);
    RegisterPair<Ours, Peer>("Find/" + kind, keys, Find<Ours, KeySource>, Find<Peer, KeySource>);
    RegisterPair<Ours, Peer>("Remove/" + kind, keys, Remove<Ours, KeySource>,
                             Remove<Peer, KeySource>);
}

// The initializer runs during static initialization, so the benchmarks are registered before main
// starts. The value itself is only there to give the lambda a place to run.
const bool kRegistered = [] {
    RegisterWorkloads<OursInt, PeerMap<int>>("IntMap", kIntKeys);
    RegisterWorkloads<OursStr, PeerMap<std::string>>("StrMap", kTextKeys);
    return true;
}();

} // namespace
