#pragma once
// The filter of the administrator order window: which orders its grid shows. Read from the
// texts and selections of the panel's filter band; every field starts at its "any" value.
// GUI thread (reading looks traders, accounts and branches up in the stores).

#include "MgmtCells.h"
#include "MgmtFilter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

struct st_Order;

// The filter band as the user left it: texts as typed or selected, and the selection of the
// time in force, whose position matters (-1 none).
struct OrderFilterInput : MgmtFilterInput
{
    std::string orderId;
    int tifIndex = -1;
    std::string tifText;
    std::string token;

    // What a click on a row of the order or trade window puts into the band from its record:
    // the status and branch texts given, then the record's route, symbol, trader, account and
    // token.
    template <class Record>
    static OrderFilterInput OfRow(const Record& r, std::string status, std::string branch)
    {
        OrderFilterInput values;
        values.status = std::move(status);
        values.branch = std::move(branch);
        values.route = MgmtCells::Text(r.route, sizeof r.route);
        values.symbol = MgmtCells::Text(r.symb, sizeof r.symb);
        values.trader = MgmtCells::TraderName(r.Trader);
        values.account = MgmtCells::AccountName(r.Account);
        values.token = MgmtCells::Text(r.Cloid, sizeof r.Cloid);
        return values;
    }
};

struct OrderMgmtFilter : MgmtFilter
{
    static constexpr int kAnyTif = 12345;
    // The entries of the "TIF" box, in order; the first five select a code, the others give
    // minutes by their text.
    static constexpr const char* kTifEntries[] = {"DAY",  "IOC",  "GTC",  "At Open", "At Close",
                                                  "1Min", "2Min", "3Min", "5Min",    "10Min"};

    int orderId = 0;
    int tif = kAnyTif;
    std::string status;
    std::string route;
    std::string token;
    int category = kBoth;

    // Takes the band's values. False, with the filter unchanged, when a trader or account
    // name matches no record, or when the order id is neither empty nor an id or the time in
    // force no time in force (refusal then says so).
    bool Read(const OrderFilterInput& input, std::string* refusal = nullptr);
    // An id box of a filter band: empty is 0 (any); false with refusal naming field when the
    // text is no id.
    static bool ReadId(const char* field, const std::string& text, std::int32_t& id,
                       std::string* refusal);
    bool PassesFilter(const st_Order& order) const;

    // The time-in-force code of a "TIF" selection and its text: the first five entries by
    // position, "<n>Min" n minutes, an empty text kAnyTif; none for any other text.
    static std::optional<int> TifOf(int index, const std::string& text);
    static constexpr const char* kTifRefusal =
        "TIF: DAY, IOC, GTC, At Open, At Close, or minutes as 5Min";
};
