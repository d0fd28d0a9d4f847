#pragma once
// Predefined orders (kept ready to be sent later, with up to ten triggers) and their groups
// (baskets). Kept in the predefined-order manager's maps and in configuration sections
// "PDO<id>" and "PDOGP<id>". Plain records; GUI thread. Sending them goes through the order
// session, so the send members are defined with the alert engine (Client/triggers).

#include <cstdint>
#include <string>

// How a basket run sends each order: the basket window's execution options.
struct BasketOptions
{
    // Quantity units.
    static constexpr int kNone = -1;
    static constexpr int kDollars = 0;
    static constexpr int kPercent = 1;
    static constexpr int kShares = 2;

    int side = 1; // 1 long basket (as defined), 0 short basket (reversed)
    int unit = kPercent;
    double quantity = 100.0;
    int overwrite = 0;
    int roundLot = 0;
    int expanded = 0;

    // The quantity a run sends for an order of shares at price (the last sale for a market
    // order, else the order's price); -1 when no share count follows (a "$" amount at a price
    // of 0 or less, or a count beyond the int range).
    int Quantity(int shares, double atPrice) const;
};

struct st_PerDefOrder
{
    static constexpr int kSlots = 10;

    // Flag bits.
    static constexpr int kEnabled = 0x1;
    static constexpr int kAutoDelete = 0x2;
    static constexpr int kBuy = 0x40;
    static constexpr int kShort = 0x80;
    static constexpr int kMarket = 0x200;
    static constexpr int kStop = 0x400;
    static constexpr int kTrailing = 0x800;
    static constexpr int kPositionShares = 0x1000; // the shares are the position ("*")
    // The bases of the price (limit, or a range's high) and the third price (stop, or a
    // range's low): bid, ask, last sale.
    static constexpr int kPriceBid = 0x2000;
    static constexpr int kPriceAsk = 0x4000;
    static constexpr int kPriceLast = 0x20000;
    static constexpr int kStopBid = 0x40000;
    static constexpr int kStopAsk = 0x80000;
    static constexpr int kStopLast = 0x100000;
    static constexpr int kHighBid = 0x200000;
    static constexpr int kHighAsk = 0x400000;
    static constexpr int kHighLast = 0x800000;
    static constexpr int kRange = 0x4000000;

    int id = 0;
    int groupId = 0;
    int flags = 0x1;
    char name[20] = {};
    char symbol[20] = {};
    char account[10] = {};
    char route[10] = {};
    char bkrsym[5] = {};
    int shares = 0;
    double price = 0;
    std::uint16_t tif = 0;
    int percent = 0;
    int stopType = 0;
    int triggers[kSlots] = {};
    int isGroup[kSlots] = {};
    double secondPrice = 0;
    double thirdPrice = 0;

    // Save and delete commit the configuration (CSystem::CommitCfg).
    int SaveCfg() const;
    int LoadCfg(int orderId);
    int DeleteCfg() const;

    // Copies every field, the id included.
    void CopyFrom(const st_PerDefOrder& other) { *this = other; }
    // Fills the first of the ten slots without a trigger; nothing when all are taken.
    // 1 when added.
    int AddTrigger(int triggerId, int group);
    void RemoveTriggerAt(int slot);

    // A price field as the editors and the grid show it: an offset from the base its bit
    // names ("Bid+0.05", "Ask-0.1", lastName + "+0.2"), else the plain value; every digit
    // the field holds is written (fifteen significant), so the text reads back as the same
    // price in a form or a basket template.
    static std::string OffsetText(double value, int flags, int bid, int ask, int last,
                                  const char* lastName = "Last");

    // Text forms for the basket grid, the trigger menus and the descriptions.
    std::string GetSideText() const;
    std::string GetSharesText() const;
    std::string GetPriceText() const;
    std::string GetTifText() const;
    // "name;" per used slot; triggers that no longer exist are left out.
    std::string GetTriggerNames() const;
    std::string GetOrderTypeText() const;
    std::string GetStopPriceText() const;
    // The position of the order's account in its symbol: long (cash and margin) for a buy,
    // the short one otherwise.
    std::string GetHeldText() const;
    std::string GetAvgCostText() const;
    std::string GetRealizedText() const;
    std::string GetUnrealizedText() const;
    // "name---symbol,side,type,shares,account w/ trg: names".
    std::string GetDescription() const;

    bool IsAutoDelete() const { return (flags & kAutoDelete) != 0; }
    bool NeedsQuote() const { return (flags & kEnabled) && symbol[0] != '\0'; }
    // Builds the order from the quote and the account, checks it, sends it, and files its
    // triggers (a trigger set under the order's token and one alert item per trigger). 1
    // when sent; 0 with the reason in error (empty when the trader declined a question).
    int Execute(std::string& error);
    // Execute with a basket run's options: reversed on the short side, the quantity replaced
    // and rounded as they ask.
    int ExecuteBasket(const BasketOptions& options, std::string& error);
    // The price the order would go out at now, "%4.2f"; "****" without the symbol's data.
    std::string GetRealTimePriceText() const;

private:
    int Send(const BasketOptions* options, std::string& error);
};

struct st_PerDefOrderGroup
{
    int id = 0;
    char name[20] = {};
    int spare = 0;

    // Save and delete commit the configuration.
    int SaveCfg() const;
    int LoadCfg(int groupId);
    int DeleteCfg() const;

    // "name---" then "member," for each predefined order of the group.
    std::string GetDescription() const;

    // Sends every member in map order; a refused member shows its reason and the rest go
    // on. Members with auto delete that were sent are deleted afterwards. 1.
    int Execute();
};
