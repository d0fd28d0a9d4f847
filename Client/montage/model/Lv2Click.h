#pragma once
// Click-to-trade: what a click on a level-2 row does to the trade panel's route, preference,
// price and shares, decided from the row's market-maker or venue code, the click's flags and
// the instrument's market letter. GUI thread.

#include <string>

struct st_Lv2Row;
struct st_Lv2Settings;

// The trade panel as a level-2 click changes it.
class Lv2ClickTarget
{
public:
    virtual ~Lv2ClickTarget() = default;
    // Selects the route (a one-letter name only changes the order type); 1 when selected.
    virtual int SetRoute(const char* name) = 0;
    // Whether the route list holds a route of exactly that name.
    virtual bool HasRoute(const char* name) const = 0;
    virtual int SetPref(const char* text) = 0;
    virtual void SetPrice(double price) = 0;
    virtual void SetClickShares(int shares) = 0;
    virtual char GetMarket() const = 0;
    virtual void TakeFocus() = 0;
};

namespace lv2click {

// Flag bits of a click.
constexpr int kRoute = 2;
constexpr int kPrice = 4;
constexpr int kShares = 8;

// The venue route of a code that names one ("ARCA" -> "ARCAL"), or empty.
std::string VenueRoute(const std::string& code);
// Applies a click with flags on the row of code at price and shares.
void Apply(Lv2ClickTarget& panel, int flags, const std::string& code, double price, int shares);

// What a click on a level-2 row hands to the montage.
struct RowClick
{
    int flags = 0;
    std::string code;
    double price = 0;
    int shares = 0;
};

// The click on the cell (column position, + 100 on the ask side) of a drawn row: the name
// column takes the route, the price column the price, the size column the price and the
// shares, as the show flags allow. False when the click does nothing.
bool OnRow(const st_Lv2Row& row, int cell, const st_Lv2Settings& settings, RowClick& click);

} // namespace lv2click
