/*
 * Drives a montage's trade panel through its buttons, script statements, Enter key and price
 * triggers, and checks which orders end up queued on the order link. The fixture seeds trader,
 * account, position and quote before it opens the montage, then fills in account, route, shares
 * and price, so a test can press a side at once. What was sent is read back by decoding the
 * packets in order.queued, which is not emptied within a test, so a later expectation also counts
 * the earlier orders.
 */
#include "CAdvComboBox.h"
#include "CMsgLine.h"
#include "CPacket.h"
#include "CTradePanel.h"
#include "MontageFixture.h"
#include "ScriptRunner.h"
#include "TradePanelIds.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

using namespace tradepanel;

namespace {

// A montage on XAA whose panel trades ACC1001 (300 XAA long) over a logged-on order link.
class TradePanelOrders : public MontageFixture
{
protected:
    TradePanelOrders()
    {
        GetSystem().WriteCfgStr("RouteEquity", "", "ARCAL,ARCAM,INETL,");
        TradingStores::LogOn(*TradingStores::Trader(101, "trader1"));
        TradingStores::Account(1001, "ACC1001", 0x11)->Balance.BuyingPower = 1e6;
        TradingStores::Access(101, 1001);
        TradingStores::Position(1001, "XAA", 2, 300);
        Quote("XAA", 10.5, 10.75)->m_last = 10.6;
        order.loggedOn = order.attached = true;
        montage = Open();
        panel().SetCheck(kIdLockAccount, true);
        montage->SetSymbol("XAA");
        dynamic_cast<CAdvComboBox*>(panel().Item(kIdAccount))->SelectString(-1, "ACC1001");
        panel().SetRoute("ARCAL");
        panel().SetText(kIdShares, "100");
        panel().SetText(kIdPrice, "10.5");
    }
    ~TradePanelOrders() override { FreeOrders(); }

    CTradePanel& panel() { return *montage->GetTradePanel(); }
    void Click(int id) { dynamic_cast<QAbstractButton*>(panel().Item(id))->click(); }
    std::string Message() { return panel().GetMsgLine()->GetText(); }
    // The sides and quantities of the new orders queued: "buy 100".
    std::vector<std::string> NewOrders() const
    {
        std::vector<std::string> orders;
        for (const std::string& packet : order.queued)
        {
            CPacket in;
            // Reading starts at offset 2, where the type word stands. Packets other than type 1020
            // with 3 in the next byte are passed over; the two reads also leave the packet
            // positioned for Decode.
            in.Attach(packet.data(), 2);
            if (in.GetWord() != 1020 || in.GetByte() != 3)
                continue;
            st_Order sent{};
            std::uint32_t mask = 0;
            sent.Decode(in, mask);
            orders.push_back(std::string(sent.IsBuy()     ? "buy "
                                         : sent.IsShort() ? "short "
                                                          : "sell ") +
                             std::to_string(sent.qty));
        }
        return orders;
    }

    frmTrade* montage = nullptr;
};

} // namespace

TEST_F(TradePanelOrders, TheButtonsSendTheirSides)
{
    Click(kIdBuy);
    EXPECT_EQ(Message(), "order send pending!");
    Click(kIdSell);
    Click(kIdShort);
    // 400 is more than the 300 held, so the combined button sends a single short of 400 and does
    // not split it. With 100 shares, as in the trigger test, the same button sends a sell.
    panel().SetText(kIdShares, "400");
    Click(kIdSellShort);
    EXPECT_EQ(NewOrders(),
              (std::vector<std::string>{"buy 100", "sell 100", "short 100", "short 400"}));
    EXPECT_EQ(panel().GetPendingOrder().qty, 400);
    EXPECT_FALSE(panel().Item(kIdTrigger)->isEnabled());

    order.loggedOn = false;
    Click(kIdBuy);
    EXPECT_EQ(Message(), "ERROR:order server is not connected");
    EXPECT_EQ(panel().GetMsgLine()->GetColour(), CMsgLine::kColours[3]);
}

TEST_F(TradePanelOrders, StatementsReachThePanelAndWhatItDoesNotKnowGoesOn)
{
    ScriptCmdEvent share("SHARE=POS");
    // sendEvent delivers synchronously, so the event can live on the stack and its accepted flag
    // is final on return. Accepted means the panel claimed the statement.
    QCoreApplication::sendEvent(&panel(), &share);
    EXPECT_TRUE(share.isAccepted());
    EXPECT_EQ(panel().GetText(kIdShares), "300");
    ScriptCmdEvent other("NewWindow Montage");
    QCoreApplication::sendEvent(&panel(), &other);
    EXPECT_FALSE(other.isAccepted());

    // The montage offers what reaches it to its panel first, then to its own words.
    EXPECT_EQ(montage->OnScriptCmd("PRICE=ASK+0.01"), 1);
    EXPECT_EQ(panel().GetText(kIdPrice), "10.76");
    EXPECT_EQ(montage->OnScriptCmd("BUY"), 1);
    // The quantity is 300 because SHARE=POS above put the whole position in the shares field.
    EXPECT_EQ(NewOrders(), (std::vector<std::string>{"buy 300"}));
    EXPECT_EQ(montage->OnScriptCmd("Hello"), 0);
}

TEST_F(TradePanelOrders, EnterSendsThePreparedOrder)
{
    EXPECT_EQ(panel().RunScript("BUY=Load"), 1);
    EXPECT_EQ(Message(), "Buy order prepared.");
    EXPECT_TRUE(NewOrders().empty());
    auto* price = qobject_cast<QLineEdit*>(panel().Item(kIdPrice));
    // Changing the price after the load must not drop the prepared order. Sending it clears the
    // prepare word, which is why the second Enter finds nothing to send.
    price->setText("10.4");
    QTest::keyClick(price, Qt::Key_Return);
    EXPECT_EQ(NewOrders(), (std::vector<std::string>{"buy 100"}));
    EXPECT_EQ(panel().GetPrepareWord(), 0);
    // With nothing prepared Enter sends nothing.
    QTest::keyClick(price, Qt::Key_Return);
    EXPECT_EQ(NewOrders().size(), 1u);
}

TEST_F(TradePanelOrders, TheTriggerBoxFiresTheArmedButtonAfterTheQuote)
{
    Click(kIdBidTrigger);
    EXPECT_EQ(panel().GetText(kIdTriggerPrice), "10.5");
    panel().SetText(kIdTriggerPrice, "10.2");
    Click(kIdSellShort);
    EXPECT_EQ(panel().GetArmedWord(), OrderPanelState::kArmBid | OrderPanelState::kArmSellOrShort);
    EXPECT_TRUE(NewOrders().empty());

    CSymbolData* xaa = GetSymbol("XAA", 0);
    // A bid of 10.1 is below the trigger price of 10.2, which fires the armed press. The press is
    // deferred to the event loop, so nothing is queued until processEvents runs.
    xaa->m_bid = 10.1;
    panel().SetSymbolData(xaa, 1);
    // The box resets at once; the press runs once the quote is handled.
    EXPECT_EQ(panel().GetArmedWord(), 0);
    EXPECT_FALSE(panel().IsChecked(kIdBidTrigger));
    EXPECT_TRUE(NewOrders().empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(NewOrders(), (std::vector<std::string>{"sell 100"}));

    Click(kIdAskTrigger);
    Click(kIdTriggerReset);
    EXPECT_FALSE(panel().IsChecked(kIdAskTrigger));
    EXPECT_EQ(panel().GetText(kIdTriggerPrice), "");
}
