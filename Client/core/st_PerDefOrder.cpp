/*
 * Turns order and group records into text under configuration keys and back again. Saving an order
 * joins its fields with commas through ValueText, hands five values over in one SetKeys call and
 * then commits; loading cuts the comma lists apart again. Nothing in the text names a field, so
 * position is the only link between st_PerDefOrder's SaveCfg and LoadCfg, and both must change
 * together. A group stores just its name, since membership lives in each order's groupId.
 */
#include "st_PerDefOrder.h"

#include "CCfgFile.h"
#include "CSystem.h"
#include "NumberFormat.h"
#include "TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string OrderSection(int id)
{
    return "PDO" + std::to_string(id);
}

std::string GroupSection(int id)
{
    return "PDOGP" + std::to_string(id);
}

// A stored value of fields joined by commas, as "%d,%s,..." would print it into 600 bytes:
// its first 599 characters. Built in place without the format's parsing: a basket file
// saves thousands of orders at once.
class ValueText
{
public:
    ValueText() { m_text[0] = '\0'; }
    ValueText& Int(int value)
    {
        // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room
        // here.
        char digits[16];
        if (value >= 0 && value < 10)
        {
            digits[0] = static_cast<char>('0' + value);
            return Field(digits, digits + 1);
        }
        return Field(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }
    ValueText& Text(const char* value) { return Field(value, value + std::strlen(value)); }
    // FormatDouble(value, 'g', 15).
    ValueText& Price(double value)
    {
        char digits[kNumTextSize];
        // A null result means the short formatter did not write this value; FormatDouble then
        // does.
        if (const char* end = core::FormatG15Short(value, digits))
            return Field(digits, end);
        const std::string text = core::FormatDouble(value, 'g', 15);
        return Field(text.data(), text.data() + text.size());
    }
    ValueText& Ints(const int* values, int count)
    {
        for (int i = 0; i < count; ++i)
            Int(values[i]);
        return *this;
    }
    const char* Get() const { return m_text; }
    int Length() const { return static_cast<int>(m_length); }

private:
    static constexpr std::size_t kMost = 599;

    ValueText& Field(const char* from, const char* to)
    {
        // m_any, not m_length, tells whether a field came before: an empty first field leaves the
        // length at 0 but still needs its comma. Text("") then Text("AB") gives ",AB", which keeps
        // AB in second position.
        if (m_any && m_length < kMost)
            m_text[m_length++] = ',';
        m_any = true;
        // Fields are a few characters: copied in place, without a call per field.
        while (from != to && m_length < kMost)
            m_text[m_length++] = *from++;
        m_text[m_length] = '\0';
        return *this;
    }

    char m_text[kMost + 1];
    std::size_t m_length = 0;
    bool m_any = false;
};

void CopyField(char* destination, std::size_t size, const char* source)
{
    std::snprintf(destination, size, "%s", source ? source : "");
}

// The value's first 499 characters cut at commas; absent fields are null.
template <int N> struct Fields
{
    // The pointers in at lead into this buffer, so they hold only while this object lives; a
    // copy's pointers would still lead into the first object.
    char text[500];
    const char* at[N] = {};
    Fields(const char* value)
    {
        CopyField(text, sizeof text, value);
        char* p = text;
        // With N of 3, "7,,AB,9" gives "7", "" and "AB", and what follows the third comma is
        // dropped. With "7" alone, at[1] and at[2] stay null.
        for (int i = 0; i < N && p; ++i)
        {
            at[i] = p;
            p = std::strchr(p, ',');
            if (p)
                *p++ = '\0';
        }
    }
    int Int(int i) const { return AtoiChecked(at[i]); }
    double Double(int i) const
    {
        double value = 0;
        // A price that is no finite number reads as none, as the file writes it back.
        return at[i] && core::ParseDouble(at[i], value) && std::isfinite(value) ? value : 0;
    }
};

} // namespace

int st_PerDefOrder::SaveCfg() const
{
    char section[24];
    // Must spell the same name as OrderSection, which LoadCfg and DeleteCfg use. The prefix, up to
    // 11 characters of id and the terminator need 15 of the 24 bytes.
    std::memcpy(section, "PDO", 3);
    *std::to_chars(section + 3, section + sizeof section - 1, id).ptr = '\0';
    ValueText sec;
    sec.Int(groupId).Text(account).Text(symbol).Int(flags).Text(route).Text(bkrsym).Int(percent);
    // Fifteen digits: a price such as 10234.25 comes back as it was. Older files wrote six and
    // read the same way.
    ValueText prices;
    // thirdPrice is stored before secondPrice, and LoadCfg reads them back in that order.
    prices.Int(shares).Price(price).Price(thirdPrice).Price(secondPrice).Int(tif).Int(stopType);
    ValueText slots;
    slots.Ints(triggers, kSlots);
    ValueText groups;
    groups.Ints(isGroup, kSlots);
    // These arrays pair up by index and the 5 passed below is their common size, so a new key
    // needs an entry in each.
    static const char* const kKeys[] = {"PDONAME", "SEC", "PRICE", "TRIGGERS", "bGroupTriggers"};
    const char* const texts[] = {name, sec.Get(), prices.Get(), slots.Get(), groups.Get()};
    const int lengths[] = {0, sec.Length(), prices.Length(), slots.Length(), groups.Length()};
    Tovalin_GetCfg()->SetKeys(section, kKeys, texts, lengths, 5);
    GetSystem().CommitCfg();
    return 1;
}

int st_PerDefOrder::LoadCfg(int orderId)
{
    CSystem& system = GetSystem();
    id = orderId;
    std::string section = OrderSection(orderId);
    CopyField(name, sizeof name, system.ReadCfgStr(section.c_str(), "PDONAME"));
    Fields<7> sec(system.ReadCfgStr(section.c_str(), "SEC"));
    groupId = sec.Int(0);
    // CopyField turns an absent field into empty text, so a short SEC value still leaves
    // terminated strings.
    CopyField(account, sizeof account, sec.at[1]);
    CopyField(symbol, sizeof symbol, sec.at[2]);
    flags = sec.Int(3);
    CopyField(route, sizeof route, sec.at[4]);
    CopyField(bkrsym, sizeof bkrsym, sec.at[5]);
    percent = sec.Int(6);
    Fields<6> prices(system.ReadCfgStr(section.c_str(), "PRICE"));
    shares = prices.Int(0);
    price = prices.Double(1);
    thirdPrice = prices.Double(2);
    secondPrice = prices.Double(3);
    // The number was saved unsigned: 0xFFFB is written as 65531, and the cast brings it back.
    tif = static_cast<std::uint16_t>(prices.Int(4));
    stopType = prices.Int(5);
    int list[kSlots] = {};
    int count = system.ReadCfgIntList(section.c_str(), "TRIGGERS", list, kSlots);
    for (int i = 0; i < kSlots; ++i)
        triggers[i] = i < count ? list[i] : 0;
    // list still holds the trigger ids of the read above, so entries from count on must not be
    // used. With a count of 3, slots 3 to 9 become 0.
    count = system.ReadCfgIntList(section.c_str(), "bGroupTriggers", list, kSlots);
    for (int i = 0; i < kSlots; ++i)
        isGroup[i] = i < count ? list[i] : 0;
    return 1;
}

int st_PerDefOrder::DeleteCfg() const
{
    Tovalin_GetCfg()->RmByID(OrderSection(id).c_str());
    GetSystem().CommitCfg();
    return 1;
}

int st_PerDefOrderGroup::SaveCfg() const
{
    GetSystem().WriteCfgStr(GroupSection(id).c_str(), "PDOGPNAME", name);
    GetSystem().CommitCfg();
    return 1;
}

int st_PerDefOrderGroup::LoadCfg(int groupId)
{
    id = groupId;
    CopyField(name, sizeof name,
              GetSystem().ReadCfgStr(GroupSection(groupId).c_str(), "PDOGPNAME"));
    return 1;
}

int st_PerDefOrderGroup::DeleteCfg() const
{
    // Orders that carry this id in groupId are not touched here.
    Tovalin_GetCfg()->RmByID(GroupSection(id).c_str());
    GetSystem().CommitCfg();
    return 1;
}
