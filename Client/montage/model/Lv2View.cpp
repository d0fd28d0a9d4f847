/*
 * Turns one side of the book into finished text lines for a page. Side picks the source: option
 * quotes when there is no symbol, otherwise the merge in mode 0, the single-book orders in mode 1
 * and a venue book in modes 2 and 3. Each branch fills a Source per row with its running sum and
 * passes it to Builder::Add, which numbers, colours, filters and formats it. Rows have to arrive
 * from the top even on a scrolled page, because numbers, sums and colour groups build up from row
 * to row. Add returning false ends the walk.
 */
#include "Lv2View.h"

#include "CAppEnv.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Lv2Merge.h"
#include "NumberFormat.h"
#include "st_IsldOrder.h"
#include "st_Option.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kBandSlack = 0.00001;

unsigned Bit(int column)
{
    return 1u << column;
}

// Reads the code from its lowest byte up and stops at the first zero, so codes shorter than four
// characters come out without padding.
std::string Packed(std::uint32_t code)
{
    std::string name;
    for (int i = 0; i < 4; ++i)
    {
        const char c = static_cast<char>((code >> (8 * i)) & 0xFF);
        if (c == '\0')
            break;
        name.push_back(c);
    }
    return name;
}

std::string Number(long long value)
{
    return std::to_string(value);
}

// The shares of o and, when compress, of the entries after it at the same price; next is the
// first entry past them.
template <class Entry> long long SharesAtPrice(const Entry* o, bool compress, const Entry*& next)
{
    long long shares = o->shares;
    next = o->next;
    // With compress, 300 and 200 at 10.00 followed by 100 at 9.99 give 500 and leave next at the
    // 9.99 entry. Without it next is simply the following entry, so the caller's loop moves on
    // either way.
    while (compress && next != nullptr && next->price == o->price)
    {
        shares += next->shares;
        next = next->next;
    }
    return shares;
}

} // namespace

int Lv2ColourGroups::Next(double price)
{
    // m_price is the first price of the group, so the band does not drift: with 0.01, prices 10.00
    // and 9.99 share a group and 9.98 opens another.
    if (std::fabs(price - m_price) > m_band + kBandSlack)
    {
        // Zero means no group has begun, so the first price takes the starting index.
        if (m_price != 0)
            ++m_index;
        // Deeper groups alternate between 6 and 7, which keeps the index from passing 7.
        if (m_index == 8)
            m_index = 6;
        m_price = price;
    }
    return m_index;
}

std::string Lv2View::MakerName(std::uint32_t code)
{
    std::string name = Packed(code);
    return name == "PACI" ? "ARCA" : name;
}

bool Lv2View::ListHas(const char* list, const std::string& name)
{
    // A plain substring search, so a name also matches as part of a longer one; an empty name is
    // ruled out because strstr would find it in any list.
    return !name.empty() && list != nullptr && std::strstr(list, name.c_str()) != nullptr;
}

std::string Lv2View::ClickName(const st_Lv2Row& row)
{
    if (row.kind == lv2kind::kQuote)
        return MakerName(row.code);
    if (row.kind == lv2kind::kIsldOrder)
        return "ISB";
    // An option row's code is the exchange character that Side stored there.
    if (row.kind == lv2kind::kOption)
        return CSystem::GetRouteTypeName(static_cast<char>(row.code));
    return EcnBookName(row.kind);
}

// A row as its view produces it, before scrolling, hiding and colours.
struct Lv2View::Source
{
    int kind = 0;
    std::string name; // as the lists match it
    bool ecnMark = false;
    double price = 0;
    long long size = 0; // as the size cell shows it
    int shares = 0;     // as a click passes it
    long long cumulative = 0;
    const st_BookEntry* entry = nullptr; // a quote's time and condition
    std::uint32_t code = 0;
    std::int32_t ref = 0;
};

// Numbers, colours, scrolls, hides and monitors the rows of one side.
class Lv2View::Builder
{
public:
    Builder(const st_Lv2Settings& settings, int first, int last, bool hides, bool monitors)
        : m_s(settings), m_groups(settings.ColorBand), m_first(first), m_last(last), m_hides(hides),
          m_monitors(monitors)
    {
    }

    // False once the side is full: no further row is shown.
    bool Add(const Source& row, bool keepsSizeCell)
    {
        // Counted before the hide test, so a hidden row still uses up its number and the page may
        // show fewer lines. With first 5 and last 20, numbers 6 to 20 are on the page.
        ++m_number;
        if (m_number > m_last || static_cast<int>(m_lines.size()) >= kMaxRows)
            return false;
        const bool live =
            row.kind != lv2kind::kQuote || row.entry == nullptr || row.entry->IsLive();
        // Runs before scrolled and hidden rows are dropped, so a price keeps its colour while the
        // page scrolls. Closed quotes get -1 and leave the groups untouched; Brand is indexed for
        // live rows only.
        const int group = live ? m_groups.Next(row.price) : -1;
        if (m_number <= m_first || (m_hides && ListHas(m_s.HideList, row.name)))
            return true;
        Lv2Line line;
        line.number = m_number;
        line.group = group;
        line.back = live ? m_s.Brand[group] : kClosedBack;
        line.text = CSystem::GetContrastColor(line.back);
        line.record.used = true;
        line.record.kind = row.kind;
        line.record.shares = row.shares;
        line.record.price = row.price;
        line.record.code = row.code;
        line.record.ref = row.ref;
        line.keepsSizeCell = keepsSizeCell;
        line.cells[st_Lv2Settings::kColName] = row.name + (row.ecnMark ? "#" : "");
        char price[kNumTextSize];
        const int decimals = m_s.PriceFmt >= 1 && m_s.PriceFmt <= 4 ? m_s.PriceFmt : 0;
        FmtDecimals(price, row.price, decimals);
        line.cells[st_Lv2Settings::kColPrice] = price;
        line.cells[st_Lv2Settings::kColSize] = Number(row.size);
        line.cells[st_Lv2Settings::kColAccSize] = Number(row.cumulative);
        if (row.entry != nullptr)
        {
            line.cells[st_Lv2Settings::kColTime] = CAppEnv::FmtTime(row.entry->time);
            // The low byte of the quote's flags carries the condition character; zero leaves the
            // cell empty.
            const char condition = static_cast<char>(row.entry->flags & 0xFF);
            if (condition != '\0')
                line.cells[st_Lv2Settings::kColCondition] = std::string(1, condition);
        }
        if (m_monitors)
            Monitor(line, row.kind);
        m_lines.push_back(std::move(line));
        return true;
    }

    std::vector<Lv2Line> Take() { return std::move(m_lines); }

private:
    void Monitor(Lv2Line& line, int kind) const
    {
        const std::string& name = line.cells[st_Lv2Settings::kColName];
        // The mark that Add appended is cut off so that the lists are matched by the plain name,
        // as they are for hiding.
        const std::string plain =
            name.empty() || name.back() != '#' ? name : name.substr(0, name.size() - 1);
        if (ListHas(m_s.Mon2List, plain))
            line.monitor = 2;
        else if (ListHas(m_s.Mon1List, plain))
            line.monitor = 1;
        if (line.monitor == 0)
            return;
        line.monitorCells = Bit(st_Lv2Settings::kColName);
        if (!(m_s.ShowFlag & st_Lv2Settings::kWholeRow))
            return;
        // Venue levels keep the name cell alone even with kWholeRow, as no branch below covers
        // their kinds.
        const unsigned sizes = Bit(st_Lv2Settings::kColPrice) | Bit(st_Lv2Settings::kColSize);
        if (kind == lv2kind::kQuote)
            line.monitorCells |= sizes | Bit(st_Lv2Settings::kColTime) |
                                 Bit(st_Lv2Settings::kColCondition) |
                                 Bit(st_Lv2Settings::kColAccSize);
        else if (kind == lv2kind::kIsldOrder)
            line.monitorCells |= sizes | Bit(st_Lv2Settings::kColAccSize);
        else if (kind == lv2kind::kOption)
            line.monitorCells |= sizes;
    }

    const st_Lv2Settings& m_s;
    Lv2ColourGroups m_groups;
    int m_first;
    int m_last;
    bool m_hides;
    bool m_monitors;
    int m_number = 0;
    std::vector<Lv2Line> m_lines;
};

std::vector<Lv2Line> Lv2View::Side(int side, CSymbolData* symbol, const st_Option* option,
                                   int first, int last) const
{
    const st_Lv2Settings& s = m_settings;
    const int mode = s.Mode;
    const bool compress = (s.ShowFlag & st_Lv2Settings::kCompressBook) != 0;
    if (symbol == nullptr)
    {
        Builder rows(s, first, last, false, true);
        if (mode != 0 || option == nullptr)
            return {};
        long long cumulative = 0;
        // The option's quote lists are indexed the other way round: side 0 reads list 1.
        for (const st_OptQuote* q = option->quotes[side == 0 ? 1 : 0]; q; q = q->next)
        {
            Source row;
            row.kind = lv2kind::kOption;
            row.name = CSystem::GetRouteTypeName(q->exch);
            row.price = q->price;
            row.size = q->size;
            row.shares = q->size;
            cumulative += q->size;
            row.cumulative = cumulative;
            // Going through unsigned char keeps a character above 127 from becoming a huge code by
            // sign extension; ClickName casts it back.
            row.code = static_cast<unsigned char>(q->exch);
            if (!rows.Add(row, false))
                break;
        }
        return rows.Take();
    }
    if (mode == 0)
    {
        Builder rows(s, first, last, true, true);
        const Lv2Merge merger(s);
        st_Lv2Merge merge;
        merger.BuildLayers(merge, side, symbol);
        while (merger.NextLayerRow(merge) != 0)
        {
            Source row;
            row.kind = merge.kind;
            row.price = merge.price;
            // The merge sums shares while this view shows hundreds: 1250 becomes 12. Dividing the
            // running sum, not each row, keeps the remainders from being lost row by row.
            row.cumulative = merge.cumulative / 100;
            if (merge.kind == lv2kind::kQuote)
            {
                row.entry = merge.entry;
                row.code = merge.entry->code;
                row.name = MakerName(row.code);
                row.ecnMark =
                    (s.ShowFlag & st_Lv2Settings::kEcnMark) && GetSystem().IsEcnCode(row.code);
                row.size = merge.entry->size;
                row.shares = merge.size;
            }
            else
            {
                if (merge.kind == lv2kind::kIsldOrder)
                {
                    row.ref = merge.isldOrder->ref;
                    const auto maker = static_cast<std::uint32_t>(merge.isldOrder->extra);
                    row.name = maker != 0 ? Packed(maker) : "NSDQ";
                }
                else
                {
                    row.name = EcnBookName(merge.kind);
                }
                // 250 shares show as 2, and a click passes 200, the whole hundreds.
                row.size = merge.size / 100;
                row.shares = merge.size / 100 * 100;
            }
            const bool keepsSizeCell =
                merge.kind == lv2kind::kQuote || merge.kind == lv2kind::kIsldOrder;
            if (!rows.Add(row, keepsSizeCell))
                break;
        }
        return rows.Take();
    }
    // In the single-source views nothing is hidden or monitored, and sizes and sums are in shares,
    // not hundreds.
    Builder rows(s, first, last, false, false);
    long long cumulative = 0;
    if (mode == 1)
    {
        for (const st_IsldOrder* o = symbol->m_isldOrders[side == 0 ? 0 : 1]; o;)
        {
            Source row;
            row.kind = lv2kind::kIsldOrder;
            row.ref = o->ref;
            row.name = o->extra != 0 ? Packed(static_cast<std::uint32_t>(o->extra)) : "NSDQ";
            row.price = o->GetPrice();
            const st_IsldOrder* next = nullptr;
            const long long shares = SharesAtPrice(o, compress, next);
            // Stepping on before the share test lets the continue below skip an empty order
            // without looping on it; such an order uses no row number.
            o = next;
            if (shares <= 0)
                continue;
            row.size = shares;
            row.shares = static_cast<int>(shares);
            cumulative += shares;
            row.cumulative = cumulative;
            if (!rows.Add(row, true))
                break;
        }
        return rows.Take();
    }
    // A mode other than 2 or 3 leaves book at 0, so venue is null and the side comes back empty.
    const int book = mode == 2 ? 4 : mode == 3 ? 5 : 0;
    const CEcnBook* venue = book != 0 ? symbol->GetEcnBook(book) : nullptr;
    for (const st_EcnBookEntry* o = venue ? venue->GetFirst(side == 0 ? 0 : 1) : nullptr; o;)
    {
        Source row;
        row.kind = book;
        row.name = EcnBookName(book);
        row.price = o->price;
        const st_EcnBookEntry* next = nullptr;
        const long long shares = SharesAtPrice(o, compress, next);
        o = next;
        row.size = shares;
        row.shares = static_cast<int>(shares);
        cumulative += shares;
        row.cumulative = cumulative;
        if (!rows.Add(row, false))
            break;
    }
    return rows.Take();
}
