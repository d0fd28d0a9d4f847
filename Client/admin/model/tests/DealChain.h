#pragma once
// Deals in the deal store for the deal editor's tests: a path of some costs, a stored deal
// with every value unset, and a chain of three (grandparent 10, parent 20, child 30).

#include "st_Deal.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace admintest {

inline st_DealPath DealPath(const char* name, std::initializer_list<std::pair<int, double>> costs)
{
    st_DealPath path{};
    std::strncpy(path.Path, name, sizeof path.Path - 1);
    for (const auto& [type, value] : costs)
        path.SetCost(type, true, value);
    return path;
}

inline st_Deal* StoreDeal(std::int32_t id, const char* name, std::int32_t parent)
{
    st_Deal* deal = NewDeal();
    deal->DealId = id;
    std::strncpy(deal->name, name, sizeof deal->name - 1);
    deal->defaultdeal = parent;
    deal->sharelmt = deal->baseshare = deal->sharecap = deal->sharecap1 = -1;
    for (double* v : {&deal->shareadj, &deal->limitadj, &deal->mktadj, &deal->valadj,
                      &deal->basecharge, &deal->shareadj1, &deal->commcap, &deal->mnicomm})
        *v = -1.0;
    DealStore.Add(id, deal);
    return deal;
}

// Grandparent 10 sets a share limit and adjustment and two paths; parent 20 a base charge and
// a third cost of ARCA; child 30 its own adjustment, BATS and ARCA's second cost, and a share
// limit stored but not set.
inline void StoreDealChain()
{
    st_Deal* grand = StoreDeal(10, "GRAND", 0);
    grand->flag = st_Deal::kShareLmt | st_Deal::kShareAdj;
    grand->sharelmt = 500;
    grand->shareadj = 0.003;
    grand->AddPath(st_Deal::NewPath(DealPath("ARCA", {{1, 1}, {2, 0.5}})), 1);
    grand->AddPath(st_Deal::NewPath(DealPath("NSDQ", {{1, 2}})), 1);
    st_Deal* parent = StoreDeal(20, "PARENT", 10);
    parent->flag = st_Deal::kBaseCharge;
    parent->basecharge = 4.95;
    parent->AddPath(st_Deal::NewPath(DealPath("ARCA", {{3, 0.002}})), 1);
    st_Deal* child = StoreDeal(30, "CHILD", 20);
    child->flag = st_Deal::kShareAdj;
    child->shareadj = 0.002;
    child->sharelmt = 700;
    // A copy lists the paths in reverse order, as the store has them from the wire.
    child->AddPath(st_Deal::NewPath(DealPath("ARCA", {{2, 0.3}})), 1);
    child->AddPath(st_Deal::NewPath(DealPath("BATS", {{1, 0.25}})), 1);
}

} // namespace admintest
