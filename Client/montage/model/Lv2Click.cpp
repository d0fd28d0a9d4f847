/*
 * Turns a click on a level-2 row into changes on the trade panel, in two steps. OnRow looks up the
 * clicked column and the show flags and fills a RowClick; Apply then carries its flags, code,
 * price and shares out on an Lv2ClickTarget. Neither keeps any state between clicks.
 */
#include "Lv2Click.h"

#include "CSystem.h"
#include "Lv2Merge.h"
#include "Lv2View.h"
#include "st_Lv2Settings.h"

#include <string_view>

namespace lv2click {

namespace {

struct VenueCode
{
    std::string_view code;
    const char* route;
};

constexpr VenueCode kVenues[] = {
    {"ISB", "INETL"},  {"ISLD", "INETL"}, {"NSDQ", "INETL"}, {"NASD", "INETL"}, {"ACB", "ARCAL"},
    {"ARCA", "ARCAL"}, {"BUB", "BRUTL"},  {"BRUT", "BRUTL"}, {"INB", "INCAL"},  {"INCA", "INCAL"},
    {"BAB", "BATSL"},  {"BATS", "BATSL"}, {"BYX", "BATSYL"}, {"EDGX", "EDGXL"}, {"EDGA", "EDGAL"},
    {"CBOE", "CBSXL"}, {"BOST", "NQBXL"},
};

} // namespace

std::string VenueRoute(const std::string& code)
{
    for (const VenueCode& venue : kVenues)
    {
        if (venue.code == code)
            return venue.route;
    }
    return "";
}

void Apply(Lv2ClickTarget& panel, int flags, const std::string& code, double price, int shares)
{
    if (flags & kRoute)
    {
        const std::string venue = VenueRoute(code);
        // A listed venue settles the whole click: the preference stays as it is, and the price and
        // shares flags are not looked at.
        if (!venue.empty())
        {
            panel.SetRoute(venue.c_str());
            panel.SetPrice(price);
            panel.TakeFocus();
            return;
        }
        panel.SetPref(code.c_str());
        if (GetSystem().IsEcnCode(code.c_str()))
        {
            // Routes are looked up by the first four characters only. If the panel has no such
            // route, SNET is used with those characters as the preference.
            const std::string ecn = code.substr(0, 4);
            if (panel.HasRoute(ecn.c_str()))
            {
                panel.SetRoute(ecn.c_str());
                panel.SetPref("");
            }
            else
            {
                panel.SetRoute("SNET");
                panel.SetPref(ecn.c_str());
            }
        }
        else if (panel.GetMarket() == 'N')
        {
            panel.SetRoute("DOTL");
            panel.SetPref("");
        }
        else
        {
            panel.SetRoute(panel.GetMarket() == 'O' ? "ABNL" : "SNET");
            panel.SetPref(code.c_str());
        }
        panel.SetPrice(price);
    }
    if (flags & kPrice)
    {
        // A one-letter name changes the order type only, so the route in use survives a price
        // click.
        panel.SetRoute("L");
        panel.SetPrice(price);
    }
    if (flags & kShares)
        panel.SetClickShares(shares);
    panel.TakeFocus();
}

bool OnRow(const st_Lv2Row& row, int cell, const st_Lv2Settings& settings, RowClick& click)
{
    // Both sides share the column order: cell 2 and cell 102 both give position 2.
    const int position = cell % 100;
    if (!row.used || cell < 0 || position >= settings.ColumnCount())
        return false;
    // The code, price and shares are filled before the column is known, so click may be changed
    // even when the result is false. Use it only after true.
    click.code = Lv2View::ClickName(row);
    click.price = row.price;
    click.shares = 0;
    switch (settings.ColId[position])
    {
    case st_Lv2Settings::kColName:
        if (settings.ShowFlag & st_Lv2Settings::kKeepRouteOnClick)
            return false;
        click.flags = kRoute;
        return true;
    case st_Lv2Settings::kColPrice:
        click.flags = kPrice;
        return true;
    case st_Lv2Settings::kColSize:
        if (settings.ShowFlag & st_Lv2Settings::kKeepSizeOnClick)
        {
            click.flags = kPrice;
            return true;
        }
        click.flags = kPrice | kShares;
        click.shares = row.shares;
        return true;
    default:
        return false;
    }
}

} // namespace lv2click
