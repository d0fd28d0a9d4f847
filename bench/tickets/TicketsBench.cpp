// A branch-wide ticket query: the ticket store is emptied, then every ticket of the branch
// arrives as a decoded record and is upserted under its id; a second pass updates each one
// under a partial mask (fees and time), as later ticket changes do. Ours: the ticket store's
// Upsert, which also takes the store's lock for each ticket (the report export reads the store
// from its worker thread); the peers take none. Two peers keep the same records by value in a
// std::unordered_map keyed by ticket id and copy the masked fields the same way: "Map" a plain
// map, "Pool" one whose nodes come from a pool kept across the clear (as our store keeps its
// nodes for the next query); the ratio is taken against the faster. Sizes of 1,000 to 100,000
// show whether the store stays linear as the query grows.
#include "st_Ticket.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory_resource>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::uint32_t kUpdateMask = (1u << 0) | (1u << 16) | (1u << 17) | (1u << 18);

std::vector<st_Ticket> MakeTickets(int count)
{
    std::vector<st_Ticket> tickets(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        st_Ticket& t = tickets[static_cast<std::size_t>(i)];
        t.Clear();
        // Ids as a server hands them out: rising, with gaps.
        t.TicketID = 500000 + i * 3;
        t.Trader = 40 + i % 17;
        t.Account = 9000 + i % 311;
        t.TradeID = 700000 + i;
        t.Branch = 12;
        std::strcpy(t.route, "ARCA");
        t.qty = 100 + i % 900;
        t.price = 10.0 + (i % 1000) * 0.01;
        std::strcpy(t.symb, "XYZ");
        t.commission = 1.5;
        t.RouteFee = 0.3;
        t.time = 1700000000 + i;
    }
    return tickets;
}

void QueryOurs(benchmark::State& state)
{
    std::vector<st_Ticket> tickets = MakeTickets(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        ClearTicketStore();
        for (const st_Ticket& t : tickets)
            benchmark::DoNotOptimize(t.Upsert(st_Ticket::kFullMask));
        for (st_Ticket t : tickets)
        {
            t.RouteFee = 0.35;
            benchmark::DoNotOptimize(t.Upsert(kUpdateMask));
        }
    }
    FreeTickets();
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

// The peer's query into store, a std::unordered_map or its pooled form.
template <class Map> void RunPeer(benchmark::State& state, Map& store)
{
    std::vector<st_Ticket> tickets = MakeTickets(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        store.clear();
        for (const st_Ticket& t : tickets)
        {
            auto [it, added] = store.try_emplace(t.TicketID, t);
            if (!added)
                it->second.CopyFields(t, st_Ticket::kFullMask);
            benchmark::DoNotOptimize(&it->second);
        }
        for (st_Ticket t : tickets)
        {
            t.RouteFee = 0.35;
            auto [it, added] = store.try_emplace(t.TicketID, t);
            if (!added)
                it->second.CopyFields(t, kUpdateMask);
            benchmark::DoNotOptimize(&it->second);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

void QueryPeerMap(benchmark::State& state)
{
    std::unordered_map<std::int32_t, st_Ticket> store;
    RunPeer(state, store);
}

void QueryPeerPool(benchmark::State& state)
{
    std::pmr::unsynchronized_pool_resource nodes;
    std::pmr::unordered_map<std::int32_t, st_Ticket> store(&nodes);
    RunPeer(state, store);
}

} // namespace

BENCHMARK(QueryOurs)
    ->Name("BM_TicketQuery/Ours")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(QueryPeerMap)
    ->Name("BM_TicketQuery/PeerMap")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(QueryPeerPool)
    ->Name("BM_TicketQuery/PeerPool")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
