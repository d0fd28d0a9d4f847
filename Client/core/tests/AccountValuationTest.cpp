// The client's valuation of an account: marks, margin, equity, P/L, fees and the summary.
#include "CMarketInfo.h"
#include "TradingRulesFixture.h"
#include "st_Option.h"

namespace {

using rules::TradingRulesFixture;

class Valuation : public TradingRulesFixture
{
protected:
    ~Valuation() override
    {
        delete MarketInfoStore;
        MarketInfoStore = nullptr;
    }
    static void Trade(std::int32_t id, std::int32_t flags, int qty, double price,
                      const char* symbol = "XYZ", double ecnFee = 0)
    {
        st_Trade t{};
        t.TradeID = id;
        t.Account = kAccount;
        t.StatusBit = flags;
        t.qty = qty;
        t.price = price;
        t.SetEcnFee(ecnFee);
        std::snprintf(t.symb, sizeof t.symb, "%s", symbol);
        t.Upsert(st_Trade::kFullMask);
    }
};

constexpr std::int32_t kOpenTrade = st_Trade::kOpen;

} // namespace

TEST_F(Valuation, MarginNeedByPriceRateAndLargePositions)
{
    struct
    {
        const char* name;
        std::uint8_t type;
        double bid, ask;
        int floor;
        double need;
        int shares = 1000;
    } rows[] = {
        {"MarginBelowFiveNeedsItsValue", 2, 4.00, 4.01, 0, 4000},
        {"MarginAtTenTakesTheRate", 2, 10.00, 10.01, 0, 2500},
        {"LargePositionRaisesTheRate", 2, 10.00, 10.01, 1, 4000},
        {"ShortBelowFiveNeedsTwoFiftyAShare", 3, 0.99, 1.00, 0, 2500},
        {"ShortBelowFiveWorthMore", 3, 3.99, 4.00, 0, 4000},
        {"ShortAtTen", 3, 9.99, 10.00, 0, 3000},
        {"CashNeedsNothing", 1, 10.00, 10.01, 1, 0},
        // guards a negative requirement ("CurrReq: -16232.1") from shares sent negative
        {"NegativeSharesNeedAsMuch", 3, 9.99, 10.00, 0, 3000, -1000},
        {"NegativeMarginBelowFive", 2, 4.00, 4.01, 0, 4000, -1000},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        FreePositions();
        Quote("XYZ", row.bid, row.ask, 0);
        Position("XYZ", row.type, row.shares);
        EXPECT_DOUBLE_EQ(account->CalcMarginNeed(row.floor), row.need);
    }
}

TEST_F(Valuation, RecalcCountsTodaysSharesFromTheirPriceAndHeldSharesFromTheClose)
{
    account->Balance.StartEquity = 50000;
    account->Balance.MarginEquity = 1e9; // nothing large
    Quote("XYZ", 11.00, 11.02, 11.01, 9.00);
    Quote("CSH", 20.00, 20.02, 20.01, 19.00);
    Trade(1, st_Trade::kBuy | kOpenTrade, 100, 10.00);
    Position("XYZ", 2, 100);
    Position("CSH", 1, 10);
    EXPECT_EQ(account->Recalc(), account);
    // (9 - 10) x 100 from the trade, (11 - 9) x 100 and (20 - 19) x 10 from the positions.
    EXPECT_DOUBLE_EQ(account->Balance.Equity, 50000 - 100 + 200 + 10);
    EXPECT_DOUBLE_EQ(account->Balance.MarginEquity, 50110 - 200);
    EXPECT_DOUBLE_EQ(account->Valuation.MarketValue, 1100 + 200);
    EXPECT_DOUBLE_EQ(account->Balance.MarginReq, 275);
    EXPECT_EQ(account->Valuation.LargePositions, 0);

    account->Balance.MarginEquity = 1000;
    account->Recalc();
    EXPECT_EQ(account->Valuation.LargePositions, 1);
    EXPECT_EQ(GetPosition(kAccount, "XYZ", 2)->PosLocal & 1, 1);
    EXPECT_EQ(GetPosition(kAccount, "CSH", 1)->PosLocal & 1, 0);
    EXPECT_DOUBLE_EQ(account->Balance.MarginReq, 440);
}

TEST_F(Valuation, MarkFallsBackToLastCloseAndOwnPrice)
{
    st_Position* held = Position("XYZ", 2, 100);
    held->PosDouble5 = 7.5;
    Quote("XYZ", 0, 0, 8.25, 8.00);
    EXPECT_EQ(held->GetMarkPrice(), 8.25);
    Quote("XYZ", 0, 0, 0, 8.00);
    EXPECT_EQ(held->GetMarkPrice(), 8.00);
    Quote("XYZ", 0, 0, 0, 0);
    EXPECT_EQ(held->GetMarkPrice(), 7.5);
    st_Position* gone = Position("GONE", 3, 100);
    gone->PosDouble5 = 3.25;
    EXPECT_EQ(gone->GetMarkPrice(), 3.25);
    EXPECT_EQ(gone->GetRefPrice(), 0);
    EXPECT_EQ(Position("XYZ", 4, 100)->GetMarkPrice(), 0);
    EXPECT_EQ(held->GetMarginRate(0), 0.25); // marked at 7.5
    Quote("XYZ", 4.00, 4.01, 0);
    EXPECT_EQ(held->GetMarginRate(0), 1);
    EXPECT_EQ(GetPosition(kAccount, "XYZ", 4)->GetMarginRate(0.4), 0.4);
}

TEST_F(Valuation, UnrealizedPriceFollowsTheSettingAndTheMultiplier)
{
    Quote("XYZ", 10.00, 10.10, 0, 9.50);
    st_Position* longPos = Position("XYZ", 2, 100, 9.00);
    st_Position* shortPos = Position("XYZ", 3, 100, 11.00);
    double pl = 0, value = 0;
    ASSERT_EQ(longPos->CalcOpenPL(&pl, &value), 1);
    EXPECT_DOUBLE_EQ(pl, 100);
    EXPECT_DOUBLE_EQ(value, 1000);
    ASSERT_EQ(shortPos->CalcOpenPL(&pl, &value), 1);
    EXPECT_DOUBLE_EQ(pl, 90);
    // guards "-nan" for a flat position whose cost is no number
    ASSERT_EQ(
        Position("XYZ", 1, 0, std::numeric_limits<double>::quiet_NaN())->CalcOpenPL(&pl, &value),
        1);
    EXPECT_EQ(pl, 0);
    EXPECT_EQ(value, 0);
    // "Use Last price": without a last, the close.
    GetSystem().GetSettings().unrealizedFlag = 1;
    ASSERT_EQ(longPos->CalcOpenPL(&pl, &value), 1);
    EXPECT_DOUBLE_EQ(pl, 50);
    GetSystem().GetSettings().unrealizedFlag = 0;

    InitOptionStore();
    st_Option* option = GetOptionFor("+XYZ^A1110", "XYZ");
    option->bid = 1.50;
    option->contractSize = 100;
    option->prevClose = 1.25;
    st_PLDetail detail{};
    ASSERT_EQ(Position("+XYZ^A1110", 2, 2, 1.00)->CalcPLDetail(detail), 1);
    EXPECT_DOUBLE_EQ(detail.Unrealized, 100);
    EXPECT_DOUBLE_EQ(detail.MarketValue, 300);
    EXPECT_DOUBLE_EQ(detail.PrevClose, 1.25);
    EXPECT_DOUBLE_EQ(detail.DayUnrealized, 50);
    EXPECT_EQ(CSystem::GetSymbolMultiplier("+XYZ^A1110"), 100);

    // A '#' instrument needs its security information and its quote.
    st_Position* bond = Position("#BOND12", 2, 2, 100.0);
    EXPECT_EQ(bond->CalcOpenPL(&pl, &value), 0);
    Quote("#BOND12", 101.0, 101.5, 0);
    MarketInfoStore = new CMarketInfo;
    EXPECT_EQ(bond->CalcOpenPL(&pl, &value), 0);
    st_SecInfo* info = MarketInfoStore->StoreSecInfo("#BOND12");
    info->values[1] = 50;
    ASSERT_EQ(bond->CalcOpenPL(&pl, &value), 1);
    EXPECT_DOUBLE_EQ(pl, 100);
    EXPECT_EQ(CSystem::GetSymbolMultiplier("#BOND12"), 50);
    info->values[1] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(CSystem::GetSymbolMultiplier("#BOND12"), 1);
    EXPECT_EQ(CSystem::GetSymbolMultiplier("XYZ"), 1);
    // An option whose record has not come yet is still one contract of the standard size.
    EXPECT_EQ(CSystem::GetSymbolMultiplier("+NONE^A1110"), 100);
    FreeOptionStore();
}

TEST_F(Valuation, NetPLRefreshesItsFeesWhenTradesChangeAndEveryThreeSecondsAcrossTheTickWrap)
{
    account->Balance.RealizedPL = 1000;
    account->Balance.Commission = 10;
    rules::g_tick = 0xFFFFF000;
    Trade(1, kOpenTrade, 10000, 20.00, "XYZ", 1.5); // a sell: 5.14 value fee, 1 share fee
    EXPECT_DOUBLE_EQ(account->GetNetPL(), 1000 - 10 - 5.14 - 1);
    EXPECT_EQ(account->Valuation.Fees.SharesSold, 10000);
    EXPECT_EQ(account->Valuation.Fees.EcnFee, 1.5);

    // guards a net P/L that left out a trade another window already showed
    Trade(2, kOpenTrade, 10000, 20.00);
    EXPECT_DOUBLE_EQ(account->GetNetPL(), 1000 - 10 - 2 * 6.14);
    EXPECT_EQ(account->Valuation.Fees.Shares, 20000);

    // Between changes the block is kept, then refilled after 3,000 ms across the wrap.
    const std::uint32_t refilled = account->Valuation.Fees.RefreshTime;
    rules::g_tick += 3000;
    account->GetNetPL();
    EXPECT_EQ(account->Valuation.Fees.RefreshTime, refilled);
    rules::g_tick += 1 + 0x1000;
    account->GetNetPL();
    EXPECT_EQ(account->Valuation.Fees.RefreshTime, rules::g_tick);
}

TEST_F(Valuation, FeesCountOnlyOpenUnallocatedTrades)
{
    OpenOrder(1, st_Order::kBuy, 100, 10);
    st_Order closed{};
    closed.OrderID = 2;
    closed.Account = kAccount;
    closed.lvsqty = 50;
    closed.price = 2;
    StoreOrder(closed, st_Order::kFullMask);
    Trade(1, kOpenTrade | st_Trade::kBuy | st_Trade::kAddedLiquidity, 300, 10, "XYZ", 0.3);
    Trade(2, kOpenTrade | st_Trade::kAllocated, 200, 10, "XYZ", 5);
    Trade(3, 0, 100, 10, "XYZ", 5);
    Position("XYZ", 2, 100)->WithholdBP = 250;
    st_AccFees fees{};
    EXPECT_EQ(account->CalcValuation(&fees), 1);
    EXPECT_EQ(fees.RefreshTime, rules::g_tick);
    EXPECT_EQ(fees.OpenOrders, 1);
    EXPECT_DOUBLE_EQ(fees.OrdBP, 1000 + 100);
    EXPECT_EQ(fees.Shares, 600);
    EXPECT_EQ(fees.SharesBought, 300);
    EXPECT_EQ(fees.SharesSold, 0);
    EXPECT_EQ(fees.SharesAdded, 300);
    EXPECT_DOUBLE_EQ(fees.EcnFee, 0.3);
    EXPECT_EQ(fees.PosBP, 250);
    int added = 0;
    double ecn = 0;
    EXPECT_EQ(account->SumTrades(&added, &ecn, nullptr, nullptr), 300);
    EXPECT_EQ(added, 300);
}

TEST_F(Valuation, OvernightBuyingPowerWeighsCheapAndCashPositionsByTheLogonRatios)
{
    account->Balance.StartOvernightBP = 1000;
    LogonPriceMult = 4;
    LogonOvernightMult = 2;
    Position("XYZ", 2, 100, 10.00)->WithholdBP = 500;
    Position("CSH", 1, 100, 10.00)->WithholdBP = 400; // counts 200
    Position("LOW", 2, 100, 4.00)->WithholdBP = 400;  // counts 200
    Position("#BOND12", 2, 1, 90)->WithholdBP = 200;  // counts 100
    EXPECT_EQ(account->CheckOvernightBP(), 0);
    EXPECT_DOUBLE_EQ(account->Valuation.OvernightLeft, 0);
    Position("+XYZ^A1110", 2, 1, 9)->WithholdBP = 2; // counts 1
    EXPECT_EQ(account->CheckOvernightBP(), 1);
    EXPECT_DOUBLE_EQ(account->Valuation.OvernightLeft, -1);

    // Guards against a logon reply's ratio of 0: it counts as 1.
    LogonPriceMult = 0;
    EXPECT_EQ(account->CheckOvernightBP(), 1);
    EXPECT_DOUBLE_EQ(account->Valuation.OvernightLeft, 1000 - 500 - 2 * (400 + 400 + 200 + 2));
}

TEST_F(Valuation, SummarySpeaksTheChosenParts)
{
    std::strcpy(account->AccName, "AB1");
    account->Balance.RealizedPL = 12.5;
    account->Balance.BuyingPower = 2000;
    account->Balance.HeldBP = 499.999;
    Position("XYZ", 2, 100, 9.90);
    EXPECT_EQ(account->FormatSummary(0), "");
    EXPECT_EQ(account->FormatSummary(0xFFFF),
              "Account A B 1  Real 12.5$ Unreal 10$ BP 1500$ Made 12.5$ ");
    account->Balance.RealizedPL = -0.005;
    EXPECT_EQ(account->FormatSummary(0x10), "Net 0$");
    account->Balance.RealizedPL = 0.02;
    account->Valuation.Fees.RefreshTime = rules::g_tick - 3001;
    EXPECT_EQ(account->FormatSummary(0x10), "Made 0.02$ ");
    account->Balance.RealizedPL = -7.1;
    account->Valuation.Fees.RefreshTime = rules::g_tick - 3001;
    EXPECT_EQ(account->FormatSummary(0x12), "Real -7.1$ Lost 7.1$ ");
}

TEST_F(Valuation, PositionSumsAndTheAccountsOfASymbol)
{
    Quote("XYZ", 10.00, 10.10, 0, 9.00);
    Position("XYZ", 2, 100, 9.50)->Realized = 20;
    Position("XYZ", 3, 50, 10.50)->WithholdBP = 300;
    Position("XYZ", 2, 0, 0, 2002);
    Position("XYZ", 3, 10, 0, 2003);
    st_PosSummary summary{};
    EXPECT_EQ(account->SumPositions(summary), 1);
    EXPECT_DOUBLE_EQ(summary.Realized, 20);
    EXPECT_DOUBLE_EQ(summary.Unrealized, 50 + 20);
    EXPECT_DOUBLE_EQ(summary.Withheld, 300);
    EXPECT_DOUBLE_EQ(summary.DayUnrealized, 100 - 55);
    EXPECT_DOUBLE_EQ(summary.MarketValue, 1000 + 505);
    EXPECT_EQ(summary.Positions, 2);
    double realized = 0, unrealized = 0, withheld = 0;
    account->Balance.RealizedPL = 33;
    account->GetOpenPL(&realized, &unrealized, &withheld, "xyz");
    EXPECT_EQ(realized, 33);
    EXPECT_DOUBLE_EQ(unrealized, 70);
    EXPECT_EQ(withheld, 300);

    std::set<std::int32_t> accounts;
    EXPECT_EQ(FindPositionAccounts("XYZ", accounts), 1);
    EXPECT_EQ(accounts, (std::set<std::int32_t>{kAccount, 2003}));
    std::map<std::int32_t, const st_AccAccess*> entries;
    AddAccount(1005, 0);
    AddAccount(1006, 0, 0x1, 55);
    EXPECT_EQ(ListTraderAccounts(entries, 0), 1);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.count(1005), 1u);
}

// guards a position whose previous close is unknown counted at its whole value in the day's
// P/L ("+7,541.00" for a position that moved by cents)
TEST_F(Valuation, DayChangeWithoutAPreviousCloseStartsFromTheOvernightCost)
{
    account->Balance.StartEquity = 50000;
    account->Balance.MarginEquity = 1e9;
    st_Position* held = Position("NOQT", 2, 50, 12.25);
    held->InitShare = 100;
    held->PosDouble5 = 12.25;
    Trade(1, kOpenTrade, 50, 13.00, "NOQT"); // half of it sold today
    account->Recalc();
    // No quote: marked at its start cost, so only today's sale moved the equity (less the
    // sale's value and share fees).
    const double saleFees = 650 * 25.7 / 1000000 + 50 / 10000.0;
    EXPECT_NEAR(account->Balance.Equity, 50000 + (13.00 - 12.25) * 50 - saleFees, 1e-9);
    // Bought and sold today with no close: the reference cancels out.
    Trade(2, kOpenTrade | st_Trade::kBuy, 200, 4.00, "NEWQ");
    Trade(3, kOpenTrade, 100, 4.50, "NEWQ");
    Position("NEWQ", 2, 100, 4.00);
    Quote("NEWQ", 4.40, 4.45, 4.42, 0);
    account->Recalc();
    const double secondSaleFees = 450 * 25.7 / 1000000 + 100 / 10000.0;
    // (4.50 - 4.00) x 100 sold and (4.40 - 4.00) x 100 held.
    EXPECT_NEAR(account->Balance.Equity, 50000 + 37.50 + 50 + 40 - saleFees - secondSaleFees, 1e-9);
}

// guards the day's charges left out of the equity, the risk window's P&L and "PL Daily"
TEST_F(Valuation, EquityIsAfterTheDaysCommissionsAndSellFees)
{
    account->Balance.StartEquity = 10000;
    account->Balance.MarginEquity = 1e9;
    account->Balance.Commission = 7.5; // with venue fees
    Quote("XYZ", 10.00, 10.02, 10.01, 10.00);
    Trade(1, kOpenTrade, 1000, 10.00); // a sale: 0.257 value fee, 0.1 share fee
    account->Recalc();
    EXPECT_NEAR(account->Balance.Equity, 10000 - 7.5 - 0.257 - 0.1, 1e-9);
    EXPECT_NEAR(account->Balance.Equity - account->Balance.StartEquity,
                account->GetNetPL() - account->Balance.RealizedPL, 1e-9);
}

// guards an option valued at 1 per point in one session and 100 in another, and at 0 before
// its first quote
TEST_F(Valuation, AnOptionHasOneContractSizeAndNoValueBeforeItsQuote)
{
    account->Balance.StartEquity = 10000;
    account->Balance.MarginEquity = 1e9;
    InitOptionStore();
    st_Position* held = Position("+XYZ^A1110", 2, 2, 1.00);
    held->InitShare = 2;
    held->PosDouble5 = 1.00;
    double pl = 0, value = 0;
    // No record yet: no quote, and the day counts nothing.
    EXPECT_EQ(held->CalcOpenPL(&pl, &value), 0);
    account->Recalc();
    EXPECT_DOUBLE_EQ(account->Balance.Equity, 10000);
    // Its record, made empty by a window that subscribed it: still no quote.
    st_Option* option = GetOptionFor("+XYZ^A1110", "XYZ");
    EXPECT_EQ(held->CalcOpenPL(&pl, &value), 0);
    option->bid = 1.50;
    option->ask = 1.60;
    option->prevClose = 1.25;
    ASSERT_EQ(held->CalcOpenPL(&pl, &value), 1);
    EXPECT_DOUBLE_EQ(pl, 100);
    account->Recalc();
    // (1.50 - 1.25) x 2 contracts x 100, the same size as the unrealized P/L.
    EXPECT_DOUBLE_EQ(account->Balance.Equity, 10000 + 50);
    EXPECT_DOUBLE_EQ(account->Valuation.MarketValue, 300);
    FreeOptionStore();
}
