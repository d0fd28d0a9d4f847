#pragma once
// The symbols one market viewer's rows hold: symbol -> the number of its rows showing it,
// with the level 1 subscription taken on the first row and released with the last. Every
// viewer's counts are listed program-wide, so the cap on the symbols all viewers watch
// together can be checked. GUI thread; one per viewer, released whole when it is destroyed.

#include <map>
#include <string>
#include <vector>

class MktViewSymbols
{
public:
    // A new symbol is refused while more than this many distinct symbols are watched.
    static constexpr int kMaxWatched = 200;

    MktViewSymbols();
    ~MktViewSymbols();
    MktViewSymbols(const MktViewSymbols&) = delete;
    MktViewSymbols& operator=(const MktViewSymbols&) = delete;

    // One more row holds symbol. False when the cap refuses it: it is watched by no viewer
    // and more than kMaxWatched symbols are.
    bool Hold(const std::string& symbol);
    // One row less holds symbol; the last one releases its subscription.
    void Release(const std::string& symbol);
    // Takes the counts from shown (the symbols of the rows, one per row): a symbol no row
    // shows is released whatever its count.
    void Keep(const std::vector<std::string>& shown);
    void ReleaseAll();
    int Count(const std::string& symbol) const;
    std::vector<std::string> Symbols() const;

    // The distinct symbols all viewers hold.
    static int CountWatched();
    static bool IsWatched(const std::string& symbol);

private:
    std::map<std::string, int> m_counts;
};
