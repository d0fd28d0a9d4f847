/*
 * Ties level 1 quote subscriptions to viewer rows by counting rows per symbol. Hold and Release
 * move one count at a time, while Keep resets the counts from a full row list and also does the
 * work of ReleaseAll. The constructor enters each object in a shared list, which CountWatched and
 * IsWatched scan so that Hold can apply one cap across viewers.
 */
#include "MktViewSymbols.h"

#include "QuoteManagerLink.h"

#include <algorithm>
#include <set>

namespace {

constexpr int kLevel1 = 0;

std::vector<MktViewSymbols*>& Viewers()
{
    static std::vector<MktViewSymbols*> viewers;
    return viewers;
}

} // namespace

MktViewSymbols::MktViewSymbols()
{
    Viewers().push_back(this);
}

MktViewSymbols::~MktViewSymbols()
{
    ReleaseAll();
    std::erase(Viewers(), this);
}

bool MktViewSymbols::Hold(const std::string& symbol)
{
    auto it = m_counts.find(symbol);
    if (it != m_counts.end())
    {
        ++it->second;
        return true;
    }
    // A symbol that another viewer watches passes whatever the total, since it adds nothing to the
    // distinct count. With 200 symbols watched a new one still gets in; with 201 it is refused.
    if (!IsWatched(symbol) && CountWatched() > kMaxWatched)
        return false;
    net::GetQuoteManagerLink().Subscribe(symbol.c_str(), kLevel1);
    m_counts.emplace(symbol, 1);
    return true;
}

void MktViewSymbols::Release(const std::string& symbol)
{
    auto it = m_counts.find(symbol);
    if (it == m_counts.end())
        return;
    if (--it->second > 0)
        return;
    m_counts.erase(it);
    net::GetQuoteManagerLink().Unsubscribe(symbol.c_str(), kLevel1);
}

// Symbols in shown that this viewer does not hold yet are ignored; only Hold subscribes.
void MktViewSymbols::Keep(const std::vector<std::string>& shown)
{
    std::map<std::string, int> rows;
    for (const std::string& symbol : shown)
        ++rows[symbol];
    for (auto it = m_counts.begin(); it != m_counts.end();)
    {
        if (auto row = rows.find(it->first); row != rows.end())
        {
            it->second = row->second;
            ++it;
            continue;
        }
        // The call reads the key inside the map entry, so it has to come before the erase.
        net::GetQuoteManagerLink().Unsubscribe(it->first.c_str(), kLevel1);
        it = m_counts.erase(it);
    }
}

void MktViewSymbols::ReleaseAll()
{
    Keep({});
}

int MktViewSymbols::Count(const std::string& symbol) const
{
    auto it = m_counts.find(symbol);
    return it == m_counts.end() ? 0 : it->second;
}

std::vector<std::string> MktViewSymbols::Symbols() const
{
    std::vector<std::string> symbols;
    for (const auto& [symbol, count] : m_counts)
        symbols.push_back(symbol);
    return symbols;
}

int MktViewSymbols::CountWatched()
{
    std::set<std::string> all;
    for (const MktViewSymbols* viewer : Viewers())
    {
        for (const auto& [symbol, count] : viewer->m_counts)
            all.insert(symbol);
    }
    return static_cast<int>(all.size());
}

bool MktViewSymbols::IsWatched(const std::string& symbol)
{
    return std::any_of(Viewers().begin(), Viewers().end(), [&](const MktViewSymbols* viewer) {
        return viewer->m_counts.count(symbol) != 0;
    });
}
