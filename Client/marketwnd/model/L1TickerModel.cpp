/*
 * Builds the texts of a level 1 ticker row, keeps named symbol lists and the shared look in the
 * configuration, and holds quote subscriptions in step with the loaded list. A list travels as
 * comma-separated text: SaveList makes it with JoinLines, ListText fetches it by name, and
 * L1TickerList::Load parses that form and subscribes or unsubscribes only the difference. The
 * desktop block carries a list name and column widths, not the symbols.
 */
#include "L1TickerModel.h"

#include "CCfgFile.h"
#include "CServerClock.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "ColumnWidthBlock.h"
#include "IsldBookModel.h"
#include "LeReader.h"
#include "LeWriter.h"
#include "NumberFormat.h"
#include "QuoteManagerLink.h"
#include "TextHelpers.h"

#include <algorithm>

namespace {

constexpr const char* kSettingsId = "L1TIKER";
constexpr int kLevel1 = 0;

} // namespace

int L1TickerModel::Direction(double bid, double bidBefore, double ask, double askBefore)
{
    if (bid > bidBefore)
        return kUp;
    if (bid < bidBefore)
        return kDown;
    // The ask only breaks a tie: with the bid still at 10.00, an ask going from 10.02 to 10.01
    // gives kDown, and so does a quote in which neither moved.
    return ask > askBefore ? kUp : kDown;
}

std::array<std::string, L1TickerModel::kColumns> L1TickerModel::RowTexts(const CSymbolData& q,
                                                                         const CServerClock& clock)
{
    char bid[kNumTextSize];
    char ask[kNumTextSize];
    return {q.m_symbol, PriceToStr(q.m_bid, bid), PriceToStr(q.m_ask, ask),
            PriceToStrS(q.m_last - q.m_prevClose), clock.FmtTime(q.m_time)};
}

std::vector<std::string> L1TickerModel::ListNames()
{
    std::vector<std::string> names;
    CCfgFile* cfg = Tovalin_GetCfg();
    if (cfg == nullptr)
        return names;
    const char* id = nullptr;
    const char* key = nullptr;
    const char* value = nullptr;
    for (CfgPosition pos = cfg->EnumFirst(&id, &key, &value); pos;
         pos = cfg->EnumNext(pos, &id, &key, &value))
    {
        // The walk also meets entries of other ids, hence the test on id; the find compares text,
        // not pointers.
        if (std::string_view(id) == kListId &&
            std::find(names.begin(), names.end(), key) == names.end())
            names.emplace_back(key);
    }
    return names;
}

std::string L1TickerModel::ListText(const std::string& name)
{
    return GetSystem().ReadCfgStr(kListId, name.c_str());
}

std::string L1TickerModel::JoinLines(const std::string& lines)
{
    std::string joined;
    std::size_t start = 0;
    // Text that is empty or ends in a newline gives one last empty line, which is dropped.
    // "X1\n\nX2" becomes "X1,X2,".
    while (start <= lines.size())
    {
        std::size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        const std::string symbol =
            Trimmed(std::string_view(lines).substr(start, std::min(end - start, kMaxLine)));
        if (!symbol.empty())
            joined += symbol + ",";
        start = end + 1;
    }
    return joined;
}

bool L1TickerModel::SaveList(const std::string& name, const std::string& lines)
{
    const std::string trimmed = Trimmed(name);
    // Measured after trimming; nine characters leave room for a terminator in the 10 bytes of
    // L1TickerBlock::name.
    if (trimmed.empty() || trimmed.size() > kMaxName)
        return false;
    GetSystem().WriteCfgStr(kListId, trimmed.c_str(), JoinLines(lines).c_str());
    GetSystem().CommitCfg();
    return true;
}

void L1TickerSettings::Load()
{
    CSystem& system = GetSystem();
    flags = system.ReadCfgInt(kSettingsId, "flag");
    // The text is looked at first because a stored 0 is black and must be told from a missing or
    // empty key.
    auto colour = [&](const char* key, uint32_t fallback) {
        const char* text = system.ReadCfgStr(kSettingsId, key);
        return text == nullptr || *text == '\0'
                   ? fallback
                   : static_cast<uint32_t>(system.ReadCfgInt(kSettingsId, key));
    };
    up = colour("colup", kDefaultUp);
    down = colour("coldn", kDefaultDown);
    back = colour("colbkr", kDefaultBack);
    char text[50];
    system.ReadCfgBuf(kSettingsId, "font", text, sizeof text);
    font = text;
}

// A colour equal to the one in before is not written, so one that was never stored stays unset and
// goes on reading as its default.
void L1TickerSettings::SaveChanged(const L1TickerSettings& before) const
{
    CSystem& system = GetSystem();
    if (flags != before.flags)
        system.WriteCfgInt(kSettingsId, "flag", flags);
    if (up != before.up)
        system.WriteCfgInt(kSettingsId, "colup", static_cast<int>(up));
    if (down != before.down)
        system.WriteCfgInt(kSettingsId, "coldn", static_cast<int>(down));
    if (back != before.back)
        system.WriteCfgInt(kSettingsId, "colbkr", static_cast<int>(back));
    if (font != before.font)
        system.WriteCfgStr(kSettingsId, "font", font.c_str());
    system.CommitCfg();
}

// The first pass marks what the text names; the second acts on the marks and settles each state at
// kListed or kDropped. Going from "A,B" to "B,C", A is still kListed and is unsubscribed, B became
// kKept and causes no call, and C is kNew and is subscribed.
void L1TickerList::Load(const std::string& text)
{
    int items = 0;
    std::size_t start = 0;
    while (start < text.size() && items < L1TickerModel::kMaxListItems)
    {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string symbol = text.substr(start, comma - start);
        start = comma + 1;
        // Empty items count towards the limit too. A repeated symbol is already kNew or kKept by
        // its second turn and is left so.
        ++items;
        if (symbol.empty())
            continue;
        auto it = m_states.find(symbol);
        if (it == m_states.end())
            m_states.emplace(symbol, kNew);
        else if (it->second == kDropped)
            it->second = kNew;
        else if (it->second == kListed)
            it->second = kKept;
    }
    net::QuoteManagerLink& quotes = net::GetQuoteManagerLink();
    for (auto& [symbol, state] : m_states)
    {
        switch (state)
        {
        case kListed:
            state = kDropped;
            if (m_subscribed.erase(symbol) != 0)
                quotes.Unsubscribe(symbol.c_str(), kLevel1);
            break;
        case kKept:
            state = kListed;
            break;
        case kNew:
            state = kListed;
            if (m_subscribed.insert(symbol).second)
                quotes.Subscribe(symbol.c_str(), kLevel1);
            break;
        default:
            break;
        }
    }
}

// The states must drop along with the subscriptions: a symbol left at kListed would turn kKept in
// the next Load and not be subscribed again.
void L1TickerList::ReleaseAll()
{
    net::QuoteManagerLink& quotes = net::GetQuoteManagerLink();
    for (const std::string& symbol : m_subscribed)
        quotes.Unsubscribe(symbol.c_str(), kLevel1);
    m_subscribed.clear();
    for (auto& entry : m_states)
        entry.second = kDropped;
}

int L1TickerBlock::Write(void* buffer, std::size_t max) const
{
    if (buffer == nullptr || max < static_cast<std::size_t>(kSize))
        return 0;
    platform::LeWriter w(buffer, max);
    w.Text(name);
    for (int width : widths)
        w.I32(width);
    return kSize;
}

// Unlike Write, this accepts a short block: 20 bytes give the name and two widths, return 18 and
// leave the other three widths at -1.
int L1TickerBlock::Read(const void* block, std::size_t length)
{
    std::fill(std::begin(name), std::end(name), '\0');
    widths.fill(-1);
    if (block == nullptr || length < static_cast<std::size_t>(kNameSize))
        return 0;
    platform::LeReader r(block, length);
    r.Text(name);
    for (int& width : widths)
    {
        if (r.Remaining() < 4)
            break;
        width = CheckedColumnWidth(r.I32());
    }
    return static_cast<int>(r.Position());
}
