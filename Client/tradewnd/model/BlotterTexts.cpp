/*
 * Builds the cell texts and heading lists of the blotters from flag bits, a symbol, an account id
 * or a column table.
 */
#include "BlotterTexts.h"

#include "st_Account.h"

std::string BlotterTexts::SideText(int flags, std::string_view symbol)
{
    const bool option = !symbol.empty() && symbol.front() == '+';
    // The short bit counts only for a sale that is no option: "+X" with kShortBit and kCloseBit
    // set gives "S Close".
    std::string text = IsBuy(flags) ? "B" : (!option && (flags & kShortBit) != 0) ? "SS" : "S";
    if (option)
        text += (flags & kCloseBit) != 0 ? " Close" : " Open";
    return text;
}

std::string BlotterTexts::AccountText(std::int32_t accountId)
{
    char name[16];
    GetAccountName(accountId, name);
    return name;
}

std::vector<std::string> BlotterTexts::Headings(const BlotterColumn* table, int count)
{
    std::vector<std::string> headings;
    for (int i = 0; i < count; ++i)
        headings.emplace_back(table[i].heading);
    return headings;
}
