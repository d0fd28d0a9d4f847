/*
 * Checks the path of a trade through TradeEditor: FillForm shows it in a form, ReadForm turns the
 * form back into a trade, and Commit validates the form and sends it. A correction sends the
 * fields that differ from the loaded trade together with its trade id; a new trade goes without
 * the id and locks the form once it is sent. New and NewCopy lift that lock. The fixture fixes
 * both the local clock and the server's clock, since the form's times depend on them.
 */
#include "TradeEditor.h"

#include "AdminModelFixture.h"
#include "CSystem.h"
#include "Clock.h"

#include <gtest/gtest.h>

namespace {

using admintest::AdminModelFixture;

class TradeEdit : public AdminModelFixture
{
protected:
    // The server's clock runs 18:13:20 on 2023-11-14 at kNow, whatever the local zone.
    static constexpr std::time_t kNow = 1700000000;

    // Ties the epoch second kNow to a wall time. kNow is 22:13:20 in UTC, so the server's zone
    // lies four hours behind it. Members are built before this body runs, so scopedClock is
    // already in place.
    TradeEdit() { GetSystem().GetServerClock().SetServerTime(kNow, 2023, 11, 14, 18, 13, 20); }

    // 100 seconds after kNow gives a wall time of 18:15:00, which the tests can tell from the
    // present 18:13:20.
    static st_Trade Stored() { return MakeTrade(static_cast<std::int32_t>(kNow + 100)); }

    // The field mask of each trade sent (1021 sub-code 1).
    std::vector<std::uint32_t> SentMasks() const
    {
        std::vector<std::uint32_t> masks;
        for (const auto& packet : link.sent)
        {
            std::uint32_t mask = 0;
            // The mask follows two bytes of length, two of message number and one of sub-code. It
            // is copied because offset 5 need not be aligned for a 32-bit read. The packet must
            // hold at least 9 bytes.
            std::memcpy(&mask, packet.data() + 5, 4);
            masks.push_back(mask);
        }
        return masks;
    }

    // Has to stand before scopedClock, which is built from it and, being declared later, is
    // destroyed first.
    platform::FixedClock fixedClock{kNow};
    platform::ScopedClock scopedClock{fixedClock};
};

TEST_F(TradeEdit, AStoredTradeShowsInTheModifyForm)
{
    // The second argument is true for an order's fill. With false, a stored trade is opened for
    // correction and a blank one as new.
    TradeEditor editor(Stored(), false);
    TradeForm form;
    editor.FillForm(form);
    EXPECT_EQ(editor.Caption(), "Modify Trade");
    EXPECT_EQ(form.side + "|" + form.status + "|" + form.qty + "|" + form.symbol + "|" +
                  form.price + "|" + form.route + "|" + form.type + "|" + form.solicit + "|" +
                  form.capacity + "|" + form.commission + "|" + form.account + "|" + form.trader +
                  "|" + form.origAccount + "|" + form.origTrader + "|" + form.enterTrader + "|" +
                  form.phone + "|" + form.exch + "|" + form.orderId,
              "BUY|Open|100|XAA|10.5|SIMX|MARGIN|UnSolicited|Agent|1.5|ACC1001|trader1|ACC1001|"
              "trader1|trader1|NO|Q|9001");
    // The pickers show the server's wall clock.
    EXPECT_EQ(
        std::vector<int>({form.year, form.month, form.day, form.hour, form.minute, form.second}),
        std::vector<int>({2023, 11, 14, 18, 15, 0}));
    // rfind from position 0 can match only at the very beginning, so this pins the start of the
    // text and leaves the rest open.
    EXPECT_EQ(
        form.properties.rfind("Other Trade Properties:\r\nBranch:HQ:Head Office ;ExeSeq:0", 0), 0u);
}

TEST_F(TradeEdit, ThePickersGiveTheTradeTimeBack)
{
    TradeEditor editor(Stored(), false);
    TradeForm form;
    editor.FillForm(form);
    st_Trade read = Stored();
    // Zeroed so that the time found afterwards must have been written by ReadForm.
    read.e_date = 0;
    TradeEditor::Refusal refusal;
    ASSERT_TRUE(editor.ReadForm(form, read, refusal)) << refusal.message;
    EXPECT_EQ(read.e_date, Stored().e_date);
}

TEST_F(TradeEdit, ANewTradeStartsAtTheServersNowForTheLoggedOnTrader)
{
    // Side, route, type and quantity of a new trade stay empty for the user to give, while
    // solicitation, capacity, phone and status get defaults.
    TradeEditor editor(st_Trade{}, false);
    TradeForm form;
    form.boxPosition = true;
    editor.FillForm(form);
    EXPECT_EQ(editor.Caption(), "New Trade");
    EXPECT_EQ(form.side + "|" + form.route + "|" + form.type + "|" + form.qty + "|" + form.solicit +
                  "|" + form.capacity + "|" + form.enterTrader + "|" + form.phone + "|" +
                  form.status + "|" + form.properties,
              "||||UnSolicited|Agent|admin1|NO|Open|New Trade");
    EXPECT_EQ(std::vector<int>({form.hour, form.minute, form.second}),
              std::vector<int>({18, 13, 20}));
    // Check boxes the new form does not name keep their state.
    EXPECT_TRUE(form.boxPosition);
}

struct ReadCase
{
    const char* name;
    // Spoils a form that was good. A lambda without captures converts to this plain function
    // pointer, so the cases can be written inline.
    void (*change)(TradeForm& form);
    const char* message;
    // The control that gets the focus, or 0 to leave the focus where it is.
    int focus;
};

class TradeFormChecks : public TradeEdit, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(TradeFormChecks, RefuseWithTheirMessageAndFocus)
{
    const ReadCase& c = GetParam();
    TradeEditor editor(Stored(), false);
    TradeForm form;
    // Unchanged, this form passes the checks (the correction test gets NoChange for it), so the
    // message must come from what the case alters.
    editor.FillForm(form);
    c.change(form);
    TradeEditor::Refusal refusal;
    EXPECT_EQ(editor.Commit(form, refusal), TradeEditor::CommitResult::Refused);
    EXPECT_EQ(refusal.message, c.message);
    EXPECT_EQ(refusal.focus, c.focus);
    EXPECT_TRUE(link.sent.empty());
}

// Names are matched by case: TRADER1 is refused although trader1 exists. A typed commission of 0
// is refused as well, whereas an empty field is accepted and means none.
INSTANTIATE_TEST_SUITE_P(
    Cases, TradeFormChecks,
    ::testing::Values(
        ReadCase{"NoSide", [](TradeForm& f) { f.side.clear(); },
                 "How can I know this trade is Buy or Sell?", TradeForm::IDC_SIDE},
        ReadCase{"NoShares", [](TradeForm& f) { f.qty = "0"; }, "How many shares?",
                 TradeForm::IDC_QTY},
        ReadCase{"NoSymbol", [](TradeForm& f) { f.symbol.clear(); }, "Give the Security Symbol!",
                 TradeForm::IDC_SYMBOL},
        ReadCase{"ZeroPrice", [](TradeForm& f) { f.price = "0"; }, "Is this Security broken?",
                 TradeForm::IDC_PRICE},
        // Guards against the not-a-price value of the price reader being booked as a price.
        ReadCase{"NotAPrice", [](TradeForm& f) { f.price = "12abc"; }, "Is this Security broken?",
                 TradeForm::IDC_PRICE},
        ReadCase{"NoRoute", [](TradeForm& f) { f.route.clear(); }, "Please select an Route!",
                 TradeForm::IDC_ROUTE},
        ReadCase{"ShortInCashKeepsTheFocus",
                 [](TradeForm& f) {
                     // Two fields change because the rule is about the pair, SHORT together with
                     // CASH; the stored trade is a BUY on MARGIN.
                     f.side = "SHORT";
                     f.type = "CASH";
                 },
                 "I think the Short can't be cash trade, am I right?", 0},
        ReadCase{"NoType", [](TradeForm& f) { f.type.clear(); }, "CASH ? MARGIN",
                 TradeForm::IDC_TYPE},
        ReadCase{"ZeroCommission", [](TradeForm& f) { f.commission = "0"; },
                 "Commision should be number!", TradeForm::IDC_COMMISSION},
        ReadCase{"WordCommission", [](TradeForm& f) { f.commission = "abc"; },
                 "Commision should be number!", TradeForm::IDC_COMMISSION},
        ReadCase{"UnknownAccount", [](TradeForm& f) { f.account = "NOACC"; },
                 "TheAccount is not exist!", TradeForm::IDC_ACCOUNT},
        ReadCase{"UnknownTrader", [](TradeForm& f) { f.trader = "TRADER1"; },
                 "The Trader Does Not Exist!", TradeForm::IDC_TRADER}),
    [](const auto& row) { return row.param.name; });

TEST_F(TradeEdit, ACorrectionSendsTheChangedFieldsWithTheTradeId)
{
    TradeEditor editor(Stored(), false);
    TradeForm form;
    editor.FillForm(form);
    TradeEditor::Refusal refusal;
    // Commit compares what it reads with the loaded trade, so each field must survive the trip
    // through the form unchanged. A rounding on the way would show up here as Sent.
    EXPECT_EQ(editor.Commit(form, refusal), TradeEditor::CommitResult::NoChange);
    EXPECT_TRUE(link.sent.empty());

    form.price = "10.75";
    // Emptying the 1.5 counts as a change, to no commission, and so sets its bit in the mask.
    form.commission.clear();
    EXPECT_EQ(editor.Commit(form, refusal), TradeEditor::CommitResult::Sent);
    // The loaded trade stays: the same commit sends the same changes again.
    EXPECT_EQ(editor.Commit(form, refusal), TradeEditor::CommitResult::Sent);
    // Bit 0 is the trade id, bit 17 the price and bit 23 the commission: 1 + 131072 + 8388608 =
    // 8519681.
    const std::uint32_t mask = 1u | 1u << 17 | 1u << 23;
    EXPECT_EQ(SentMasks(), std::vector<std::uint32_t>({mask, mask}));
    EXPECT_EQ(Sent().front(), "1021/1");
    EXPECT_TRUE(editor.CommitEnabled());
}

TEST_F(TradeEdit, EmptyCommissionIsStoredAsNoneAndShownEmpty)
{
    st_Trade trade = Stored();
    // ReadForm refuses a typed 0, so a stored 0 has to be shown as an empty field; otherwise such
    // a trade could not be corrected at all.
    trade.Commision = 0;
    TradeEditor editor(trade, false);
    TradeForm form;
    editor.FillForm(form);
    EXPECT_EQ(form.commission, "");
    st_Trade read = trade;
    TradeEditor::Refusal refusal;
    ASSERT_TRUE(editor.ReadForm(form, read, refusal));
    EXPECT_EQ(read.Commision, 0);
}

TEST_F(TradeEdit, ShortChangedToSellClearsBothSideBits)
{
    st_Trade trade = Stored();
    // The stored trade is a buy, so kBuy is cleared before kShort is set.
    trade.StatusBit = (trade.StatusBit & ~st_Trade::kBuy) | st_Trade::kShort;
    TradeEditor editor(trade, false);
    TradeForm form;
    editor.FillForm(form);
    ASSERT_EQ(form.side, "SHORT");
    form.side = "SELL";
    st_Trade read = trade;
    TradeEditor::Refusal refusal;
    ASSERT_TRUE(editor.ReadForm(form, read, refusal));
    // SELL has no bit of its own: it is the absence of both. A leftover kShort would show the
    // trade as SHORT again.
    EXPECT_EQ(read.StatusBit & (st_Trade::kBuy | st_Trade::kShort), 0);
    TradeEditor again(read, false);
    TradeForm shown;
    again.FillForm(shown);
    EXPECT_EQ(shown.side, "SELL");
}

// Guards the capacity of a corrected trade, which a fixed value would overwrite.
TEST_F(TradeEdit, ACorrectionKeepsTheCapacityAndANewTradeIsAgency)
{
    st_Trade principal = Stored();
    // Clears the capacity bits first and then sets bit 16, leaving the rest of the status as it
    // was.
    principal.StatusBit = (principal.StatusBit & ~TradeEditor::kCapacityMask) | 1 << 16;
    TradeEditor editor(principal, false);
    TradeForm form;
    editor.FillForm(form);
    form.price = "11";
    st_Trade read = principal;
    TradeEditor::Refusal refusal;
    ASSERT_TRUE(editor.ReadForm(form, read, refusal));
    EXPECT_EQ(read.StatusBit & TradeEditor::kCapacityMask, 1 << 16);

    // NewCopy leaves the form alone and turns the editor to a new trade. The same form, read into
    // a blank trade, now gives kAgency.
    editor.NewCopy();
    st_Trade booked{};
    ASSERT_TRUE(editor.ReadForm(form, booked, refusal));
    EXPECT_EQ(booked.StatusBit & TradeEditor::kCapacityMask, TradeEditor::kAgency);
}

// Guards against booking a new trade twice with a second Commit.
TEST_F(TradeEdit, ANewTradeIsSentOnceUntilNewOrNewCopy)
{
    TradeEditor editor(Stored(), false);
    TradeForm form;
    editor.FillForm(form);
    editor.NewCopy();
    EXPECT_EQ(editor.Caption(), "New Trade!");
    TradeEditor::Refusal refusal;
    ASSERT_EQ(editor.Commit(form, refusal), TradeEditor::CommitResult::Sent);
    EXPECT_FALSE(editor.CommitEnabled());
    // The form still holds a complete trade, so only the lock stops the second booking.
    EXPECT_EQ(editor.Commit(form, refusal), TradeEditor::CommitResult::Locked);
    ASSERT_EQ(SentMasks().size(), 1u);
    // Bit 0 is clear because the copy must not go out under the stored trade's id.
    EXPECT_EQ(SentMasks()[0] & 1u, 0u);

    editor.NewCopy();
    EXPECT_EQ(editor.Commit(form, refusal), TradeEditor::CommitResult::Sent);
    // Unlike NewCopy, New also empties the form. It sends nothing itself, so the count below stays
    // at the two commits.
    editor.New(form);
    EXPECT_TRUE(editor.CommitEnabled());
    EXPECT_EQ(form.qty, "");
    EXPECT_EQ(SentMasks().size(), 2u);
}

// Guards "Sent" while logged off: a new trade that never left locked the form as booked.
TEST_F(TradeEdit, ACommitWhileLoggedOffSaysSoAndKeepsTheFormOpen)
{
    TradeEditor editor(Stored(), false);
    TradeForm form;
    editor.FillForm(form);
    editor.NewCopy();
    // The link drops only after NewCopy, so the form is a complete new trade and the missing
    // connection alone stops it.
    link.loggedOn = false;
    TradeEditor::Refusal refusal;
    EXPECT_EQ(editor.Commit(form, refusal), TradeEditor::CommitResult::NotSent);
    EXPECT_EQ(refusal.message, "Not connected to the order server: the trade was not sent.");
    EXPECT_TRUE(editor.CommitEnabled());
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(TradeEdit, AFillForAnOrderShowsAsATradeAndIsBookedWithoutTradeId)
{
    st_Trade fill = Stored();
    // A fill that is not booked yet has no trade id, and its commission of -1 means none. The time
    // of Stored() is kept for the first check.
    fill.TradeID = 0;
    fill.Commision = -1;
    fill.StatusBit = st_Trade::kOpen | st_Trade::kBuy;
    TradeEditor editor(fill, true);
    TradeForm form;
    editor.FillForm(form);
    EXPECT_EQ(editor.Caption(), "New Trade");
    EXPECT_EQ(form.qty, "100");
    EXPECT_EQ(form.commission, "") << "-1 is shown as no commission";
    EXPECT_EQ(std::vector<int>({form.hour, form.minute, form.second}),
              std::vector<int>({18, 15, 0}))
        << "the fill's own time";
    fill.e_date = 0;
    TradeEditor now(fill, true);
    TradeForm timeless;
    now.FillForm(timeless);
    EXPECT_EQ(std::vector<int>({timeless.year, timeless.hour, timeless.minute}),
              std::vector<int>({2023, 18, 13}))
        << "a fill without a time happens now";
    TradeEditor::Refusal refusal;
    ASSERT_EQ(editor.Commit(form, refusal), TradeEditor::CommitResult::Sent) << refusal.message;
    ASSERT_EQ(SentMasks().size(), 1u);
    EXPECT_EQ(SentMasks()[0] & 1u, 0u);
    // The order's id and the fill's open quantity go with it; "no commission" too.
    const std::uint32_t carried = 1u << 7 | 1u << 16 | 1u << 23;
    // Only these three bits are compared, so further fields may go along without failing the test.
    EXPECT_EQ(SentMasks()[0] & carried, carried);
    // This trade starts with a commission of 0, so the -1 is written by ReadForm. In the empty
    // commission test above, a stored 0 comes back as 0.
    st_Trade read{};
    ASSERT_TRUE(editor.ReadForm(form, read, refusal));
    EXPECT_EQ(read.Commision, -1.0) << "left empty, it stays none";
}

TEST_F(TradeEdit, AUserWhoIsNoAdminOnlyLooks)
{
    LogOnAs(1 | st_Trader::kManager);
    TradeEditor editor(Stored(), false);
    TradeForm form;
    editor.FillForm(form);
    EXPECT_FALSE(editor.Editable());
    EXPECT_FALSE(editor.CommitEnabled());
    // A real change is typed, so Locked comes from the role and not from a form without changes.
    // It is the same result as for a new trade already sent.
    form.price = "11";
    TradeEditor::Refusal refusal;
    EXPECT_EQ(editor.Commit(form, refusal), TradeEditor::CommitResult::Locked);
    EXPECT_TRUE(link.sent.empty());
}

} // namespace
