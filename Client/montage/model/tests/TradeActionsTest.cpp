/*
 * Presses the trade panel's buttons on a recording panel and checks what TradeActions does with
 * them, mostly through two outputs: the lines sent to the order server and the messages shown.
 * Sent() keeps adding up until link.sent is cleared, while Messages() hands over what came since
 * its last call, so the order of those calls matters inside a test. The pending order in
 * panel.state ties the steps together: a press fills it, and cancel, replace, server notices and
 * order events are then matched against it. Parameterised rows cover presses, splits, replacements
 * and executions; the remaining tests walk through sequences.
 */
#include "TradeActions.h"

#include "PanelRig.h"
#include "st_AccRisk.h"
#include "st_Trader.h"

#include <algorithm>
#include <functional>

namespace {

using namespace tradepanel;
using State = OrderPanelState;
using Strings = std::vector<std::string>;

class TradeActionsTest : public PanelRig
{
protected:
    // The order event the server sends for the panel's last order.
    st_OrderEvent Event(int type, int shares = 0, const char* note = "") const
    {
        // The pending order is read when Event is called. An event built before the order has an
        // id carries id 0 and the test must set one; an event built afterwards carries the id the
        // order took.
        const st_Order& pending = panel.state.pendingOrder;
        st_OrderEvent event{};
        event.Trader = pending.Trader;
        event.Account = pending.Account;
        // The type and the side bits share one word. A plain sell has neither side bit, a short
        // sale has kShort alone, and a buy to close has both.
        event.Flag = type | (pending.IsBuy() ? st_OrderEvent::kBuy : 0) |
                     (pending.IsShort() ? st_OrderEvent::kShort : 0);
        event.OrderID = pending.OrderID;
        std::memcpy(event.symb, pending.symb, sizeof event.symb);
        // This route differs from the panel's own ARCAL, so the messages that show ARCA prove the
        // text comes from the event and not from the field.
        std::snprintf(event.route, sizeof event.route, "ARCA");
        event.price = 10.5;
        event.shares = shares;
        std::snprintf(event.note, sizeof event.note, "%s", note);
        return event;
    }

    // The base class is built before this member, so the panel already exists when it is bound
    // here.
    TradeActions actions{panel};
};

// One press with its exact outcome. Both lists are compared whole and in order, so an extra order
// or an extra message fails the row.
struct PressRow
{
    const char* name;
    // May be empty when the rig's own fields already fit the case; the test checks it before
    // calling, since calling an empty std::function throws.
    std::function<void(RecordingPanel&)> prepare;
    std::function<void(TradeActions&)> press;
    Strings sent;
    Strings messages;
};

class Presses : public TradeActionsTest, public ::testing::WithParamInterface<PressRow>
{
};

// Takes its list by value and sorts the copy. It serves the share cap test, which should not
// depend on the order in which the stored orders are walked.
Strings Sorted(Strings lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

void CheckSellPosition()
{
    // The flag is added to the stored record of trader 101, keeping the other bits. The split
    // permission, by contrast, is set on the logged-on trader.
    GetTrader(101)->TraderFlags |= st_Trader::kCheckSellPosition;
}

// A sell for the Sell/Short button to divide. What can still be sold is longShares less offered:
// 300 long with 100 offered leaves 200.
struct SplitRow
{
    const char* name;
    bool permission;
    int longShares;
    // Shares already in an open sell order of the same account and symbol; 0 stores no order at
    // all.
    int offered;
    int qty;
    Strings sent;
    // Added to the flags the account already has. The default lets the rows for ordinary accounts
    // leave it out.
    std::int32_t accountFlags = 0;
};

class Splits : public TradeActionsTest, public ::testing::WithParamInterface<SplitRow>
{
};

// A replacement of the stored order 77 (300 shares at 10.00, of the side given) from the
// fields.
struct ReplaceRow
{
    const char* name;
    // Status bits of the stored order: kBuy for a buy, 0 for a plain sell.
    std::int32_t side;
    const char* shares;
    const char* price;
    std::function<void()> limits;
    Strings sent;
    Strings messages;
};

class Replacements : public TradeActionsTest, public ::testing::WithParamInterface<ReplaceRow>
{
};

// The check is switched on at the trader and the amount is set on the account, so trader 101 and
// account 1001 must both be in the stores before this is called.
void BuyingPower(double amount)
{
    GetTrader(101)->TraderFlags |= st_Trader::kCheckBuyingPower;
    GetAccount(1001)->Balance.BuyingPower = amount;
}

// Gives account 1001 a risk map whose one entry, under the same symbol as its key, limits XAA.
// Only the symbol and the outstanding limit are filled in; the rest of the entry stays
// value-initialised.
void OutstandingLimit(std::int32_t shares)
{
    auto* map = new SymRiskMap(4);
    auto* entry = new st_SymRisk{};
    std::snprintf(entry->Symbol, sizeof entry->Symbol, "XAA");
    entry->MaxOutstanding = shares;
    map->Add("XAA", entry);
    SetSymRisk(*GetAccount(1001), map);
}

// One execution against the shares field. With no flags, 300 in the field and 100 executed leave
// 200.
struct ExecutionRow
{
    const char* name;
    int flags;
    const char* sharesBefore;
    int executed;
    const char* sharesAfter;
    const char* priceAfter;
    const char* routeAfter;
};

class Executions : public TradeActionsTest, public ::testing::WithParamInterface<ExecutionRow>
{
};

} // namespace

TEST_P(Presses, SendWhatTheirSideAndTheGateAllow)
{
    const PressRow& row = GetParam();
    // Preparation has to come before the press, because the press reads the fields and the stores
    // at that moment.
    if (row.prepare)
        row.prepare(panel);
    row.press(actions);
    EXPECT_EQ(Sent(), row.sent);
    EXPECT_EQ(Messages(), row.messages);
}

// The rig starts with 100 XAA at 10.5 in the fields and 300 shares long in account 1001. That is
// why 400 on the Sell/Short button goes out as a short sale: it exceeds the 300, and without the
// split permission the order stays whole.
INSTANTIATE_TEST_SUITE_P(
    Table, Presses,
    ::testing::Values(PressRow{"Buy",
                               {},
                               [](TradeActions& a) { a.OnBuy(); },
                               {"new buy 100 XAA 10.5"},
                               {"msg order send pending!"}},
                      PressRow{"Sell",
                               {},
                               [](TradeActions& a) { a.OnSell(); },
                               {"new sell 100 XAA 10.5"},
                               {"msg order send pending!"}},
                      PressRow{"ShortWithAnEmptyPriceTakesTheBid",
                               [](RecordingPanel& p) { p.texts[kIdPrice] = ""; },
                               [](TradeActions& a) { a.OnShort(); },
                               {"new short 100 XAA 10.5"},
                               {"msg order send pending!"}},
                      PressRow{"SellInBidAskModeTakesTheAsk",
                               [](RecordingPanel& p) {
                                   // With the price field empty the price has to come from the
                                   // quote. The mode set next then decides the side of the quote:
                                   // the sell goes out at 10.75 here, while the short above,
                                   // without that mode, takes 10.5.
                                   p.texts[kIdPrice] = "";
                                   p.state.bidAskMode = 1;
                               },
                               [](TradeActions& a) { a.OnSell(); },
                               {"new sell 100 XAA 10.75"},
                               {"msg order send pending!"}},
                      PressRow{"SellOrShortBeyondTheLongPositionShorts",
                               [](RecordingPanel& p) { p.texts[kIdShares] = "400"; },
                               [](TradeActions& a) { a.OnSellOrShort(); },
                               {"new short 400 XAA 10.5"},
                               {"msg order send pending!"}},
                      PressRow{"LockedSendsNothing",
                               [](RecordingPanel& p) { p.state.lock = 1; },
                               [](TradeActions& a) {
                                   // All four presses share one row because the expected lists are
                                   // empty: a single one getting past the lock would show up in
                                   // them.
                                   a.OnBuy();
                                   a.OnSell();
                                   a.OnShort();
                                   a.OnSellOrShort();
                               },
                               {},
                               {}},
                      PressRow{"SellPastThePositionWithSellsOpen",
                               [](RecordingPanel& p) {
                                   CheckSellPosition();
                                   // 200 would fit the 300 long, but the open sell of 200 leaves
                                   // only 100. The open orders are the obstacle, and the message
                                   // points to them.
                                   PanelRig::Stored(1, 1001, "XAA", 0, 200);
                                   p.texts[kIdShares] = "200";
                               },
                               [](TradeActions& a) { a.OnSell(); },
                               {},
                               {"msg2 Check open orders."}},
                      PressRow{"SellPastThePosition",
                               [](RecordingPanel& p) {
                                   // 400 exceeds the 300 long even with nothing open, so this row
                                   // gets the message about the position and not the one about
                                   // open orders.
                                   CheckSellPosition();
                                   p.texts[kIdShares] = "400";
                               },
                               [](TradeActions& a) { a.OnSell(); },
                               {},
                               {"msg2 Order exceeds position"}},
                      PressRow{"SellWithoutAPosition",
                               [](RecordingPanel& p) {
                                   CheckSellPosition();
                                   p.texts[kIdAccount] = "CASH1002";
                               },
                               [](TradeActions& a) { a.OnSell(); },
                               {},
                               {"msg2 No Position to sell!"}},
                      PressRow{"ShortInACashAccount",
                               [](RecordingPanel& p) { p.texts[kIdAccount] = "CASH1002"; },
                               [](TradeActions& a) { a.OnShort(); },
                               {},
                               {"msg2 Cash Account can't Short!"}},
                      // SELL and SHRT used to skip the order gate: an account the trader may only
                      // look at took their orders.
                      PressRow{"SellInAnAccountTheTraderMayOnlySee",
                               [](RecordingPanel& p) { p.texts[kIdAccount] = "VIEW1003"; },
                               [](TradeActions& a) { a.OnSell(); },
                               {},
                               {"msg Trader has no authority to this account!"}},
                      PressRow{"ShortInAnAccountTheTraderMayOnlySee",
                               [](RecordingPanel& p) { p.texts[kIdAccount] = "VIEW1003"; },
                               [](TradeActions& a) { a.OnShort(); },
                               {},
                               {"msg Trader has no authority to this account!"}},
                      PressRow{"CancelBeforeAnyOrder",
                               {},
                               [](TradeActions& a) { a.OnCancel(); },
                               {},
                               {"msg1 Cxl order:No Order to cancel!"}},
                      PressRow{"ReplaceBeforeAnyOrder",
                               {},
                               [](TradeActions& a) { a.OnReplace(); },
                               {},
                               {"msg1 No Order to cancel!"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TradeActionsTest, ASentOrderBecomesThePendingOrderAndDisablesTheTrigger)
{
    actions.OnBuy();
    const st_Order& pending = panel.state.pendingOrder;
    EXPECT_TRUE(pending.IsBuy());
    EXPECT_EQ(pending.qty, 100);
    // Notices are matched by this sequence number while the order has no id, as the notice test
    // below shows.
    EXPECT_GE(pending.ClientSeq, 2);
    EXPECT_EQ(panel.focus, kIdBuy);
    // The trigger stays disabled while the order is unanswered; an accept event enables it again.
    EXPECT_FALSE(panel.enabled[kIdTrigger]);
    EXPECT_GT(HeldBP(1001), 0); // held by the gate for the buy
}

TEST_F(TradeActionsTest, ASendThatDoesNotLeaveGivesTheHeldBuyingPowerBack)
{
    // The link refuses only at the send, after the gate has already held buying power, so the
    // failed send has to undo that hold.
    link.loggedOn = false;
    actions.OnBuy();
    panel.texts[kIdShares] = "500";
    actions.OnShort(); // 200 beyond the long position need buying power
    EXPECT_EQ(Messages(), (Strings{"msg3 ERROR:order server is not connected",
                                   "msg2 ERROR:order server is not connected"}));
    EXPECT_EQ(HeldBP(1001), 0);
    // The failed short still replaces the buy as the pending order: 500 is its quantity, not the
    // buy's 100.
    EXPECT_EQ(panel.state.pendingOrder.qty, 500);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(TradeActionsTest, CancelAndReplaceWorkOnThePendingOrderAsStored)
{
    // The reference changes the record in the store, whereas pendingOrder below is a copy. The
    // test relies on the difference: replace is refused by what the stored record says, cancel by
    // what the panel's copy says.
    st_Order& stored = Stored(77, 1001, "XAA", st_Order::kBuy, 300);
    panel.state.pendingOrder = stored;
    stored.lvsqty = 0;
    actions.OnReplace();
    // Putting the shares back first leaves the missing open bit as the only reason for the second
    // refusal.
    stored.lvsqty = 300;
    stored.StatusBit &= ~st_Order::kOpen;
    actions.OnReplace();
    stored.StatusBit |= st_Order::kOpen;
    panel.texts[kIdShares] = "200";
    panel.texts[kIdPrice] = "10.4";
    actions.OnReplace();
    // The replacement that went out adds no message. Reading the messages here also empties them,
    // so the comparison further down sees the cancels alone.
    EXPECT_EQ(Messages(),
              (Strings{"msg1 No shares left to replace!", "msg1 Replace:Order is not open!"}));

    // Only the copy is changed from here on. The stored order is open with 300 left, so a cancel
    // that read the store would not be refused.
    panel.state.pendingOrder.lvsqty = 0;
    actions.OnCancel();
    panel.state.pendingOrder.lvsqty = 300;
    panel.state.pendingOrder.StatusBit &= ~st_Order::kOpen;
    actions.OnCancel();
    panel.state.pendingOrder.StatusBit |= st_Order::kOpen;
    actions.OnCancel();
    EXPECT_EQ(Messages(),
              (Strings{"msg1 No shares left to cancel!", "msg Cxl order:Order is not open!"}));
    EXPECT_EQ(Sent(), (Strings{"replace 77 200 10.4", "cancel 77"}));
}

// A replacement used to go out unchecked: it could raise the quantity or the price past the
// buying power, the risk limits and the position that a new order must respect.
TEST_P(Replacements, PassTheGateOfANewOrderWithoutTheOrderTheyReplace)
{
    const ReplaceRow& row = GetParam();
    // The order stays in the store while its copy becomes the pending one. The gate therefore
    // finds the old order and must leave it out when it counts the new one.
    panel.state.pendingOrder = Stored(77, 1001, "XAA", row.side, 300);
    if (row.limits)
        row.limits();
    panel.texts[kIdShares] = row.shares;
    panel.texts[kIdPrice] = row.price;
    actions.OnReplace();
    EXPECT_EQ(Sent(), row.sent);
    EXPECT_EQ(Messages(), row.messages);
}

// Worked numbers: 300 at 10.40 is 3,120, only 120 more than the 3,000 held, so 1,000 is enough;
// 1,000 at 10.40 is 10,400, which adds 7,400 and passes 5,000. For the limit of 400, 350 fits only
// because the replaced 300 is not added to it, as 650 would be refused. Likewise a sell of all 300
// long passes only when the open sell it replaces is not counted against the position.
INSTANTIATE_TEST_SUITE_P(
    Table, Replacements,
    ::testing::Values(
        // 300 at 10.40 needs only what it adds to the 3,000 held for 300 at 10.00.
        ReplaceRow{"APriceWithinTheBuyingPower",
                   st_Order::kBuy,
                   "300",
                   "10.4",
                   [] { BuyingPower(1000); },
                   {"replace 77 300 10.4"},
                   {}},
        ReplaceRow{"SharesPastTheBuyingPower",
                   st_Order::kBuy,
                   "1000",
                   "10.4",
                   [] { BuyingPower(5000); },
                   {},
                   {"msg1 Not enough buying power!"}},
        ReplaceRow{"SharesWithinTheOutstandingLimit",
                   st_Order::kBuy,
                   "350",
                   "10.4",
                   [] { OutstandingLimit(400); },
                   {"replace 77 350 10.4"},
                   {}},
        ReplaceRow{"SharesPastTheOutstandingLimit",
                   st_Order::kBuy,
                   "500",
                   "10.4",
                   [] { OutstandingLimit(400); },
                   {},
                   {"msg1 Maximum allowed BUY outstanding shares of 400 for XAA is reached. New "
                    "BUY oders are not allowed for XAA"}},
        ReplaceRow{"ASellOfThePosition",
                   0,
                   "300",
                   "10.5",
                   [] { CheckSellPosition(); },
                   {"replace 77 300 10.5"},
                   {}},
        ReplaceRow{"ASellBeyondThePosition",
                   0,
                   "400",
                   "10.5",
                   [] { CheckSellPosition(); },
                   {},
                   {"msg1 Order exceeds position."}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TradeActionsTest, PreparedOrdersAreCheckedAndGoOutOnlyFromTheFields)
{
    panel.state.prepare = State::kPrepareMode;
    actions.OnBuy();
    // The mode bit stays set and the side is added to it. Preparing the other side below swaps the
    // side bit, so one side is prepared at a time.
    EXPECT_EQ(panel.state.prepare, State::kPrepareMode | State::kBuyPrepared);
    EXPECT_EQ(panel.state.preparedOrder.qty, 100);
    EXPECT_EQ(HeldBP(1001), 0); // checked, not held
    panel.texts[kIdShares] = "400";
    // 400 exceeds the 300 long, so the message speaks of a short order, yet the state records
    // kSellPrepared, the same bit a sell would have.
    actions.OnSellOrShort();
    EXPECT_EQ(panel.state.prepare, State::kPrepareMode | State::kSellPrepared);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Messages(), (Strings{"msg Buy order prepared.", "msg Short order prepared"}));

    // Enter builds the prepared side again from the fields as they are now.
    panel.texts[kIdShares] = "200";
    // The side is decided anew: 200 fits the long position, so a plain sell leaves although a
    // short was prepared. Sending also ends prepare mode, which is why the second call finds
    // nothing and returns 0.
    EXPECT_EQ(actions.SendPrepared(), 1);
    EXPECT_EQ(panel.state.prepare, 0);
    EXPECT_EQ(Sent(), (Strings{"new sell 200 XAA 10.5"}));
    EXPECT_EQ(actions.SendPrepared(), 0);
}

// BUY CLOSE used to leave as a plain buy, which opens an option position instead of closing
// one, and Enter used to send a prepared option kind as a plain side.
TEST_F(TradeActionsTest, OptionButtonsSendTheirKindAndABuyToCloseCarriesTheClosingMark)
{
    // A short position of 500 is placed beside the 300 long, so there is something for both the
    // buy to close and the sell to close.
    TradingStores::Position(1001, "XAA", 3, 500);
    struct Row
    {
        int kind;
        bool buy;
        bool closing;
    };
    for (const Row& row :
         {Row{TradeActions::kBuyClose, true, true}, Row{TradeActions::kSellClose, false, false}})
    {
        actions.OrderByKind(row.kind);
        const st_Order& sent = panel.state.pendingOrder;
        EXPECT_EQ(sent.IsBuy(), row.buy) << row.kind;
        // On a buy the short bit is the closing mark; a sell to close carries no such mark and
        // goes out as a plain sell.
        EXPECT_EQ(sent.IsShort(), row.closing) << row.kind;
    }
    // The short position refuses a buy to open, the long one a sell to open.
    actions.OrderByKind(TradeActions::kBuyOpen);
    // Neither opening order is sent, so the count stays at the two closing orders.
    actions.OrderByKind(TradeActions::kSellOpen);
    EXPECT_EQ(Messages(),
              (Strings{"msg order send pending!", "msg order send pending!",
                       "msg1 You have to cover first!", "msg1 You have to cover first!"}));
    EXPECT_EQ(Sent().size(), 2u);

    panel.state.prepare = State::kPrepareMode;
    actions.OrderByKind(TradeActions::kBuyClose);
    EXPECT_EQ(panel.state.prepare, State::kPrepareMode | State::kBuyPrepared);
    // The prepared side bit alone cannot tell a buy to close from a plain buy. The kind is kept
    // separately for Enter and goes back to 0 once the order is sent.
    EXPECT_EQ(panel.state.preparedKind, TradeActions::kBuyClose);
    EXPECT_EQ(actions.SendPrepared(), 1);
    EXPECT_EQ(Sent().size(), 3u);
    EXPECT_TRUE(panel.state.pendingOrder.IsBuy() && panel.state.pendingOrder.IsShort());
    EXPECT_EQ(panel.state.preparedKind, 0);
}

TEST_P(Splits, SellOrShortSplitsOnlyASellBeyondTheLongPosition)
{
    const SplitRow& row = GetParam();
    // The permission is set on the logged-on trader, not on the stored record, and must be there
    // before the press.
    if (row.permission)
        GetSystem().GetLogonTrader().TraderFlags |= st_Trader::kSplitSell;
    // Overwrites the shares of the long position the rig starts with, so a row with 0 has the
    // record but nothing to sell.
    GetPosition(1001, "XAA", 2)->Shares = row.longShares;
    GetAccount(1001)->AccFlags |= row.accountFlags;
    if (row.offered > 0)
        Stored(1, 1001, "XAA", 0, row.offered, 11);
    panel.texts[kIdShares] = std::to_string(row.qty);
    actions.OnSellOrShort();
    EXPECT_EQ(Sent(), row.sent);
    // Two lines mean the order was split; the rows with a single order skip the message check.
    if (row.sent.size() == 2)
    {
        EXPECT_EQ(Messages(), (Strings{"msg 1st split order send pending!",
                                       "msg 2nd split order send pending!"}));
        // The short part goes out second, so it is the one left as the pending order.
        EXPECT_TRUE(panel.state.pendingOrder.IsShort());
    }
}

// With 300 long and 100 offered, 200 can be sold: 500 becomes a sell of 200 and a short of 300,
// while exactly 200 stays one sell. With all 300 offered nothing is left and the whole order is a
// short. Without the permission the full 500 goes short, even though 200 could have been sold.
INSTANTIATE_TEST_SUITE_P(
    Table, Splits,
    ::testing::Values(
        SplitRow{"SellOfFiveHundredWithThreeHundredLongAndOneHundredOffered",
                 true,
                 300,
                 100,
                 500,
                 {"new sell 200 XAA 10.5", "new short 300 XAA 10.5"}},
        SplitRow{"SellTheLongPositionCovers", true, 300, 0, 100, {"new sell 100 XAA 10.5"}},
        SplitRow{"SellOfExactlyWhatIsLeft", true, 300, 100, 200, {"new sell 200 XAA 10.5"}},
        SplitRow{"EverythingLongIsOfferedAlready", true, 300, 300, 100, {"new short 100 XAA 10.5"}},
        SplitRow{"NoLongPosition", true, 0, 0, 100, {"new short 100 XAA 10.5"}},
        SplitRow{"WithoutThePermission", false, 300, 100, 500, {"new short 500 XAA 10.5"}},
        // The check leaves these accounts' sells plain; they split all the same.
        SplitRow{"ADvpAccountsSell",
                 true,
                 300,
                 100,
                 500,
                 {"new sell 200 XAA 10.5", "new short 300 XAA 10.5"},
                 st_Account::kDvp},
        SplitRow{"AnApiShortAccountsSell",
                 true,
                 300,
                 100,
                 500,
                 {"new sell 200 XAA 10.5", "new short 300 XAA 10.5"},
                 st_Account::kApiShort},
        SplitRow{"ADvpAccountsSellTheLongPositionCovers",
                 true,
                 300,
                 0,
                 200,
                 {"new sell 200 XAA 10.5"},
                 st_Account::kDvp}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TradeActionsTest, TheServersAnswersBelongToThePendingOrderByOwnerKindAndId)
{
    actions.OnBuy();
    // Drops the message of the send itself, so the check below sees only what the notices show.
    Messages();
    st_Order record = panel.state.pendingOrder;
    record.OrderID = 501;
    std::snprintf(record.OrderText, sizeof record.OrderText, "working");
    record.StatusBit |= st_Order::kAccepted;

    // Each of the three records differs from the matching one in a single respect: side, client
    // sequence or symbol. Any one difference is enough to refuse it, and none may leave its id on
    // the pending order.
    st_Order otherSide = record;
    otherSide.StatusBit &= ~st_Order::kBuy;
    EXPECT_EQ(actions.OnOrderNotice(otherSide, st_Order::kFullMask), 0);
    st_Order otherSend = record;
    otherSend.ClientSeq += 1;
    EXPECT_EQ(actions.OnOrderNotice(otherSend, st_Order::kFullMask), 0);
    st_Order otherSymbol = record;
    std::snprintf(otherSymbol.symb, sizeof otherSymbol.symb, "XAB");
    EXPECT_EQ(actions.OnOrderNotice(otherSymbol, st_Order::kFullMask), 0);
    EXPECT_EQ(panel.state.pendingOrder.OrderID, 0);

    EXPECT_EQ(actions.OnOrderNotice(record, st_Order::kFullMask), 1);
    EXPECT_EQ(panel.state.pendingOrder.OrderID, 501);
    EXPECT_EQ(Messages(), (Strings{"msg Order ID:501,working"}));

    // With its id: its own records, and the replacement that names it in its fifth field.
    st_Order fill{};
    // Account, trader and side are left at zero in this record. It is still taken, because once
    // the order has an id the id decides.
    fill.OrderID = 501;
    fill.lvsqty = 40;
    std::memcpy(fill.symb, record.symb, sizeof fill.symb);
    EXPECT_EQ(actions.OnOrderNotice(fill, 1u << 14), 1);
    EXPECT_EQ(panel.state.pendingOrder.lvsqty, 40);
    st_Order other = record;
    // Everything but the id matches, sequence number included, and the record is refused all the
    // same.
    other.OrderID = 502;
    EXPECT_EQ(actions.OnOrderNotice(other, st_Order::kFullMask), 0);
    st_Order replacement = record;
    replacement.OrderID = 503;
    // Naming 501 as its origin makes this record the successor of the panel's order, which then
    // moves on to id 503.
    replacement.origoid = 501;
    EXPECT_EQ(actions.OnOrderNotice(replacement, st_Order::kFullMask), 1);
    EXPECT_EQ(panel.state.pendingOrder.OrderID, 503);
}

// Decision: while the panel's order has no id, an event is its own only when account, trader
// and side match, short sale apart from sell: a sell of the same account sent from another
// window must not give the panel's order its id.
TEST_F(TradeActionsTest, AnOutstandingOrderTakesTheFirstEventOfItsOwnSide)
{
    actions.OnSell();
    // The events below assume a plain sell; 100 shares against 300 long must not have become a
    // short sale. A failure stops the test, since the rest would mean nothing.
    ASSERT_FALSE(panel.state.pendingOrder.IsShort());
    st_OrderEvent shortSale = Event(2);
    shortSale.Flag |= st_OrderEvent::kShort;
    shortSale.OrderID = 701;
    st_OrderEvent buy = Event(2);
    buy.Flag |= st_OrderEvent::kBuy;
    buy.OrderID = 702;
    // Both events carry ids of their own, so accepting either would show up as a wrong id in the
    // pending order.
    EXPECT_EQ(actions.OnOrderEvent(shortSale), 0);
    EXPECT_EQ(actions.OnOrderEvent(buy), 0);
    EXPECT_EQ(panel.state.pendingOrder.OrderID, 0);
    st_OrderEvent sell = Event(2);
    sell.OrderID = 703;
    EXPECT_EQ(actions.OnOrderEvent(sell), 1);
    EXPECT_EQ(panel.state.pendingOrder.OrderID, 703);
}

TEST_F(TradeActionsTest, EventsGiveTheOutstandingOrderItsIdAndShowInTheirColours)
{
    actions.OnBuy();
    Messages();
    st_OrderEvent accept = Event(2);
    // The order has no id yet, so the event built from it has none either and is given one by
    // hand.
    accept.OrderID = 601;
    st_OrderEvent otherAccount = accept;
    otherAccount.Account = 1002;
    EXPECT_EQ(actions.OnOrderEvent(otherAccount), 0);
    st_OrderEvent otherSide = accept;
    // Keeps the type but drops the buy bit, which turns the event into one for a sell.
    otherSide.Flag = 2;
    EXPECT_EQ(actions.OnOrderEvent(otherSide), 0);
    EXPECT_EQ(actions.OnOrderEvent(accept), 1);
    EXPECT_EQ(panel.state.pendingOrder.OrderID, 601);
    EXPECT_TRUE(panel.enabled[kIdTrigger]);

    // The same kind of event that was accepted a moment ago is now refused: the order holds 601,
    // and 602 belongs to some other order.
    st_OrderEvent late = Event(2);
    late.OrderID = 602;
    EXPECT_EQ(actions.OnOrderEvent(late), 0);
    EXPECT_EQ(actions.OnOrderEvent(Event(6, 0, "Too late")), 1);
    EXPECT_EQ(actions.OnOrderEvent(Event(5, 100)), 1);
    // The cancel ends the order and takes the trigger away again.
    EXPECT_FALSE(panel.enabled[kIdTrigger]);
    // Event sets no time, so the expected text formats 0 through the same server clock and does
    // not depend on how that clock writes it.
    const std::string time = GetSystem().GetServerClock().FmtTime(0);
    EXPECT_EQ(Messages(), (Strings{"msg Accept Buy 0 XAA 10.5 --ARCA--" + time + "--",
                                   "msg2 CancelRej Buy 0 XAA 10.5 --ARCA--" + time + "--Too late",
                                   "msg Canceled Buy 100 XAA 10.5 --ARCA--" + time + "--"}));
}

TEST_P(Executions, LowerTheSharesFieldAsTheSettingsSay)
{
    const ExecutionRow& row = GetParam();
    // The rows show two of these defaults at work: 200 as the share count and INETL as the route.
    GetSystem().WriteCfgStr("DEFORDQ", "Global", "200,INETL,A,-1,-1");
    // Replaces the whole flag word, so a row sees just the settings it names.
    GetSystem().GetSettings().defOrdFlag = row.flags;
    // No button is pressed here. An id, an account and a trader are enough to make the event the
    // panel's own, since Event copies all three.
    panel.state.pendingOrder.OrderID = 9;
    panel.state.pendingOrder.Account = 1001;
    panel.state.pendingOrder.Trader = 101;
    panel.texts[kIdShares] = row.sharesBefore;
    EXPECT_EQ(actions.OnOrderEvent(Event(9, row.executed)), 1);
    EXPECT_EQ(panel.texts[kIdShares], row.sharesAfter);
    EXPECT_EQ(panel.texts[kIdPrice], row.priceAfter);
    EXPECT_EQ(panel.texts[kIdRoute], row.routeAfter);
}

// Results stop at zero: 100 less 150 gives 0. The resets wait until nothing is left, so 300 less
// 100 keeps the route, while 100 less 100 brings back the default. 0x84 combines 0x80 and 0x4, and
// constant shares win: the field stays at 100 and does not become 200. With 0x1000 the field takes
// the 300 long, not the 400 that subtracting from 500 would give.
INSTANTIATE_TEST_SUITE_P(
    Table, Executions,
    ::testing::Values(
        ExecutionRow{"LowerTheField", 0, "300", 100, "200", "10.5", "ARCAL"},
        ExecutionRow{"LeaveTheDigitZero", 0, "100", 100, "0", "10.5", "ARCAL"},
        ExecutionRow{"NeverGoBelowZero", 0, "100", 150, "0", "10.5", "ARCAL"},
        ExecutionRow{"KeepConstantShares", 0x80, "300", 100, "300", "10.5", "ARCAL"},
        ExecutionRow{"ResetToTheDefaultWhenDone", 0x4, "100", 100, "200", "10.5", "ARCAL"},
        ExecutionRow{"KeepConstantSharesOverTheReset", 0x84, "100", 100, "100", "10.5", "ARCAL"},
        ExecutionRow{"TakeThePosition", 0x1000, "500", 100, "300", "10.5", "ARCAL"},
        ExecutionRow{"ClearThePrice", 0x400, "300", 100, "200", "", "ARCAL"},
        ExecutionRow{"ResetTheRouteWhenDone", 0x8, "100", 100, "0", "10.5", "INETL"},
        ExecutionRow{"KeepTheRouteWhileSharesRemain", 0x8, "300", 100, "200", "10.5", "ARCAL"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TradeActionsTest, TheShareCapCancelsTheOrdersThatWouldGoBeyondIt)
{
    panel.state.pendingOrder.OrderID = 9;
    panel.state.pendingOrder.Account = 1001;
    panel.state.pendingOrder.Trader = 101;
    // Of these six, only 11 and 12 could take the long position further: 13 and 14 sell, 15 is
    // another symbol and 16 another trader's account. Order 12 counts although it sits in a
    // different account from the execution.
    Stored(11, 1001, "XAA", st_Order::kBuy, 100);
    Stored(12, 1003, "XAA", st_Order::kBuy, 100);
    Stored(13, 1001, "XAA", 0, 100);
    Stored(14, 1001, "XAA", st_Order::kShort, 100);
    Stored(15, 1001, "XAB", st_Order::kBuy, 100);
    Stored(16, 2001, "XAA", st_Order::kBuy, 100); // another trader's account
    panel.texts[kIdShareCap] = "-300";            // its magnitude counts

    actions.OnOrderEvent(Event(9, 100)); // 300 long reach the cap
    EXPECT_EQ(Sorted(Sent()), (Strings{"cancel 11", "cancel 12"}));
    EXPECT_EQ(Messages()[0], "msg Sent 2 cancel orders");

    // Sent lines pile up across phases, so the earlier cancels must go before the next comparison.
    link.sent.clear();
    // Turns the position from 300 long to 400 short. Now the sell and the short sale would take it
    // past the cap of 300, while the buys, still in the store, would bring it back and are left
    // alone.
    GetPosition(1001, "XAA", 2)->Shares = 0;
    TradingStores::Position(1001, "XAA", 3, 400);
    panel.texts[kIdShareCap] = "300";
    actions.OnOrderEvent(Event(9, 100));
    EXPECT_EQ(Sorted(Sent()), (Strings{"cancel 13", "cancel 14"}));

    link.sent.clear();
    // 400 short is below 500, so no order has to go.
    panel.texts[kIdShareCap] = "500";
    actions.OnOrderEvent(Event(9, 100));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(TradeActionsTest, TheTriggerArmsTheLastPressAndFiresOnceThePriceIsCrossed)
{
    actions.OnBidTrigger();
    EXPECT_EQ(panel.state.armed, State::kArmBid);
    // Arming fills in the current bid as a starting price; the test then lowers it to 10.00 so
    // that the present quote does not fire it.
    EXPECT_EQ(panel.texts[kIdTriggerPrice], "10.5");
    panel.texts[kIdTriggerPrice] = "10.00";
    actions.OnSell();
    // While a trigger is armed, a press is stored and not sent. The buy takes the place of the
    // sell, so only the last press will fire.
    actions.OnBuy();
    EXPECT_EQ(panel.state.armed, State::kArmBid | State::kArmBuy);
    EXPECT_TRUE(Sent().empty());

    // This bid is below 10.00 by only 0.00005 and must not fire; the comparison allows for such
    // tiny differences. 9.99 does fire.
    Quote(9.99995, 10.2, 10.1);
    actions.CheckArmed();
    EXPECT_EQ(panel.state.armed, State::kArmBid | State::kArmBuy);
    Quote(9.99, 10.2, 10.1);
    actions.CheckArmed();
    EXPECT_EQ(panel.state.armed, 0);
    EXPECT_EQ(panel.texts[kIdTriggerPrice], "");
    EXPECT_FALSE(panel.IsChecked(kIdBidTrigger));
    // Firing posts a command to the panel and does not send the order itself. The number tells the
    // armed button: 1170 for this buy, 1169 for the cancel further down, 1168 for Sell/Short.
    EXPECT_EQ(panel.Take().back(), "post 1170");
    // The first firing cleared the armed state, so the same quote cannot fire a second time.
    actions.CheckArmed();
    EXPECT_TRUE(panel.Take().empty());

    actions.OnAskTrigger();
    panel.texts[kIdTriggerPrice] = "10.5";
    actions.OnCancel();
    // The ask only equals the trigger price of 10.5 here, which does not count as crossed; 10.6
    // does.
    Quote(10.3, 10.5, 10.4);
    actions.CheckArmed();
    EXPECT_EQ(panel.state.armed, State::kArmAsk | State::kArmCancel);
    Quote(10.4, 10.6, 10.5);
    actions.CheckArmed();
    EXPECT_EQ(panel.Take().back(), "post 1169");
}

// The Sell/Short button armed stored the short sale: a trader long the stock who armed it to
// sell got a short sale when it fired.
TEST_F(TradeActionsTest, TheArmedSellOrShortButtonFiresItself)
{
    actions.OnAskTrigger();
    // The ask is already above 10, so the first check fires without a new quote.
    panel.texts[kIdTriggerPrice] = "10";
    actions.OnSellOrShort();
    EXPECT_EQ(panel.state.armed, State::kArmAsk | State::kArmSellOrShort);
    actions.CheckArmed();
    EXPECT_EQ(panel.Take().back(), "post 1168");
}

TEST_F(TradeActionsTest, TheBoxFollowsItsCheckBox)
{
    // The check box is set before the handler runs, because the handler takes its new state from
    // the box.
    panel.checks[kIdBox] = true;
    actions.OnBoxPosition();
    EXPECT_EQ(panel.state.boxPosition, 1);
    panel.checks[kIdBox] = false;
    actions.OnBoxPosition();
    EXPECT_EQ(panel.state.boxPosition, 0);
    EXPECT_EQ(Messages(), (Strings{"msg Box position ON", "msg Box position OFF"}));
}
