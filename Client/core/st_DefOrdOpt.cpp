/*
 * Keeps a few optional order fields in an order template, with presence bits that say which of
 * them count, and converts them to and from display texts and one comma-separated configuration
 * line. The setters change a value and its presence bit together and the getters test the bit
 * first, so zero stays usable as a real value. Load clears everything, walks the market's fallback
 * letters through the configuration and hands the first non-empty text to Parse, which fills the
 * fields through the same setters. Format writes the line that Parse reads, so the two must agree
 * on field order and letters.
 */
#include "st_DefOrdOpt.h"

#include "CSystem.h"
#include "FieldReader.h"
#include "TextHelpers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <strings.h>

void st_DefOrdOpt::Clear()
{
    m_template = st_Order{};
    m_present = 0;
    m_mask = 0;
}

int st_DefOrdOpt::GetShares() const
{
    return (m_present & kHasShares) ? m_template.qty : -1;
}

int st_DefOrdOpt::SetShares(int shares)
{
    // Read before the presence bit changes, since the caller gets the earlier value back. A share
    // count of 0 is a real setting; only -1 means unset.
    int old = GetShares();
    if (shares == -1)
    {
        m_present &= ~kHasShares;
        m_template.qty = 0;
    }
    else
    {
        m_present |= kHasShares;
        m_template.qty = shares;
    }
    return old;
}

int st_DefOrdOpt::GetRoute(char* buffer, std::size_t size) const
{
    if (!(m_present & kHasRoute))
    {
        CopyText(buffer, size, "");
        return 0;
    }
    CopyText(buffer, size, m_template.route);
    return 1;
}

int st_DefOrdOpt::SetRoute(const char* route)
{
    // Zeroing the whole field first also ends the text: strncpy below copies at most one byte less
    // than the field and adds no terminator to a longer route.
    std::memset(m_template.route, 0, sizeof m_template.route);
    if (!route || !*route)
    {
        m_present &= ~kHasRoute;
        return 1;
    }
    std::strncpy(m_template.route, route, sizeof m_template.route - 1);
    m_present |= kHasRoute;
    return 1;
}

int st_DefOrdOpt::GetAon(int* aon) const
{
    // Two bits must agree: the presence bit says the mask word counts at all, the mask bit says
    // this choice is made in it. The value itself sits in the template's StatusBit.
    if (!(m_present & kHasAon) || !(m_mask & kAonBit))
        return 0;
    if (aon)
        *aon = (m_template.StatusBit & kAonBit) ? 1 : 0;
    return 1;
}

int st_DefOrdOpt::SetAon(bool set, int aon)
{
    int old = GetAon(nullptr);
    if (set)
    {
        m_present |= kHasAon;
        m_mask |= kAonBit;
        if (aon)
            m_template.StatusBit |= kAonBit;
        else
            m_template.StatusBit &= ~kAonBit;
    }
    else
    {
        m_mask &= ~kAonBit;
        m_template.StatusBit &= ~kAonBit;
        // The presence bit stands for the whole mask word, so it goes only once no other mask bit
        // is left.
        if (m_mask == 0)
            m_present &= ~kHasAon;
    }
    return old;
}

int st_DefOrdOpt::GetTif(int* code) const
{
    if (!(m_present & kHasTif))
        return 0;
    // The cast brings the sign back: -5 is stored as 65531 and must read as -5 again to match
    // kTifDay.
    if (code)
        *code = static_cast<int16_t>(m_template.Tif);
    return 1;
}

int st_DefOrdOpt::SetTif(bool set, int code)
{
    int old = GetTif(nullptr);
    // The record keeps the code in 16 bits: a count of minutes beyond that would come back as
    // another code, so it counts as no choice.
    if (set && code >= INT16_MIN && code <= INT16_MAX)
    {
        m_present |= kHasTif;
        m_template.Tif = static_cast<uint16_t>(code);
    }
    else
    {
        // A code out of range also drops an earlier choice: SetTif(true, 40000) leaves the option
        // unset. The return value tells only whether a code was set before, not whether this one
        // was taken.
        m_present &= ~kHasTif;
        m_template.Tif = 0;
    }
    return old;
}

int st_DefOrdOpt::GetAccount() const
{
    return (m_present & kHasAccount) ? m_template.Account : -1;
}

int st_DefOrdOpt::SetAccount(int account)
{
    int old = GetAccount();
    if (account == -1)
    {
        m_present &= ~kHasAccount;
        m_template.Account = 0;
    }
    else
    {
        m_present |= kHasAccount;
        m_template.Account = account;
    }
    return old;
}

int st_DefOrdOpt::GetTifText(char* buffer, std::size_t size) const
{
    int code = 0;
    if (!GetTif(&code))
    {
        CopyText(buffer, size, "");
        return 0;
    }
    // IOC has code 0, so without its own case it would come out as "0Min".
    switch (code)
    {
    case kTifDayPlus:
        CopyText(buffer, size, "DAY+");
        break;
    case kTifGtc:
        CopyText(buffer, size, "GTC");
        break;
    case kTifDay:
        CopyText(buffer, size, "DAY");
        break;
    case kTifIoc:
        CopyText(buffer, size, "IOC");
        break;
    case kTifOpen:
        CopyText(buffer, size, "At Open");
        break;
    case kTifClose:
        CopyText(buffer, size, "At Close");
        break;
    default:
        if (size)
            std::snprintf(buffer, size, "%dMin", code);
        break;
    }
    return 1;
}

bool st_DefOrdOpt::ParseTif(const char* text)
{
    if (!text || *text == '\0')
    {
        SetTif(false, 0);
        return true;
    }
    static constexpr struct
    {
        const char* text;
        int code;
    } kNamed[] = {{"DAY+", kTifDayPlus},   {"DAY", kTifDay},      {"GTC", kTifGtc},
                  {"IOC", kTifIoc},        {"At Open", kTifOpen}, {"AtOpen", kTifOpen},
                  {"At Close", kTifClose}, {"AtClose", kTifClose}};
    for (const auto& named : kNamed)
    {
        if (std::strcmp(text, named.text) == 0)
        {
            SetTif(true, named.code);
            return true;
        }
    }
    std::string_view number(text);
    // The suffix matches in any letter case, unlike the names above: "15min" is cut to "15" and
    // gives code 15. A bare "Min" is not cut, so no empty number is produced.
    if (number.size() > 3 && strcasecmp(text + number.size() - 3, "Min") == 0)
        number.remove_suffix(3);
    int code = 0;
    // The record keeps the code in 16 bits.
    if (!core::ReadWhole(number, std::int32_t{INT16_MIN}, std::int32_t{INT16_MAX}, code))
    {
        SetTif(false, 0);
        return false;
    }
    SetTif(true, code);
    return true;
}

void st_DefOrdOpt::GetAonText(char* buffer, std::size_t size) const
{
    int aon = 0;
    if (!GetAon(&aon))
        CopyText(buffer, size, "");
    else
        CopyText(buffer, size, aon ? "AON" : "ANY");
}

void st_DefOrdOpt::ParseAon(const char* text)
{
    if (text && std::strcmp(text, "AON") == 0)
        SetAon(true, 1);
    else if (text && std::strcmp(text, "ANY") == 0)
        SetAon(true, 0);
    else
        SetAon(false, 0);
}

std::string st_DefOrdOpt::Format() const
{
    char route[sizeof m_template.route];
    GetRoute(route, sizeof route);
    int aon = 0;
    // The letters are not initials of the display texts: "O" stands for AON and "A" for ANY. Parse
    // tests for the same two.
    const char* aonText = GetAon(&aon) ? (aon ? "O" : "A") : "";
    // Stays empty when unset, because "0" would read back as IOC.
    char tif[16] = "";
    int code = 0;
    if (GetTif(&code))
        std::snprintf(tif, sizeof tif, "%d", code);
    char line[64];
    std::snprintf(line, sizeof line, "%d,%s,%s,%s,%d", GetShares(), route, aonText, tif,
                  GetAccount());
    return line;
}

int st_DefOrdOpt::Parse(const char* text)
{
    if (!text)
    {
        Clear();
        return 1;
    }
    // Splitting overwrites the commas, so it works on a copy, which holds at most 99 characters of
    // the text.
    char line[100];
    std::snprintf(line, sizeof line, "%s", text);
    const char* fields[20] = {};
    int count = 0;
    char* start = line;
    // Empty fields are kept, so positions stay fixed: "-1,,,,-1" gives "-1", three empty fields
    // and "-1". The end test is taken before the character is overwritten, and the split stops at
    // 20 fields, the size of the array.
    for (char* p = line;; ++p)
    {
        if (*p == ',' || *p == '\0')
        {
            bool end = *p == '\0';
            *p = '\0';
            fields[count++] = start;
            start = p + 1;
            if (end || count == 20)
                break;
        }
    }
    if (count < 5)
        return 0;
    // A stored text of the program's own format: its numbers are read by their leading digits,
    // as the configuration's readers read every number.
    SetShares(AtoiC(fields[0]));
    SetRoute(fields[1]);
    if (fields[2][0] == 'O')
        SetAon(true, 1);
    else if (fields[2][0] == 'A')
        SetAon(true, 0);
    else
        SetAon(false, 0);
    if (fields[3][0])
        SetTif(true, AtoiC(fields[3]));
    else
        SetTif(false, 0);
    SetAccount(AtoiC(fields[4]));
    return 1;
}

std::string st_DefOrdOpt::KeyOf(int flags, int slot)
{
    return (flags & kUseGlobal) ? "Global" : std::to_string(slot);
}

char st_DefOrdOpt::FallbackMarket(char market)
{
    // No letter returned here is itself a case, so a walk along the fallbacks ends after two
    // sections at the latest.
    switch (market)
    {
    case 'A':
        return 'N';
    case 'C':
        return 'F';
    case 'P':
        return 'O';
    case 'S':
    case 'U':
    case 'u':
        return 'Q';
    default:
        return 0;
    }
}

int st_DefOrdOpt::Load(char market, const std::string& key, std::string* section,
                       std::string* usedKey)
{
    Clear();
    std::string tried;
    // For market 'A' this tries "DEFORDA", then "DEFORDN". If both are empty, the options stay
    // clear and "DEFORDN" is reported as the section.
    for (char c = market; c != 0; c = FallbackMarket(c))
    {
        tried = std::string("DEFORD") + c;
        const char* text = GetSystem().ReadCfgStr(tried.c_str(), key.c_str());
        if (text[0] != '\0')
        {
            Parse(text);
            break;
        }
    }
    if (section)
        *section = tried;
    if (usedKey)
        *usedKey = key;
    return 1;
}
