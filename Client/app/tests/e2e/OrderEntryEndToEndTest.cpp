// The montage's order-entry panel in the running program against the simulated broker: the
// symbol typed or picked in its box, its quote fields and price-activity strip following the
// simulator's stream, the shortable marker from the order server's answer, and a symbol dragged
// from its handle to another montage.
#include "AppFixture.h"
#include "CLastTickerWnd.h"
#include "COrderEntryPanel.h"
#include "NumberFormat.h"
#include "OrderEntryIds.h"
#include "RecordingDC.h"
#include "frmTrade.h"

#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QLineEdit>
#include <QTest>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using namespace orderentry;

class OrderEntryEndToEnd : public AppFixture
{
protected:
    static frmTrade* OpenMontage()
    {
        const auto before = CWndFrm::GetRegistered("frmTrade");
        EXPECT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_MONTAGE));
        for (CWndFrm* wnd : CWndFrm::GetRegistered("frmTrade"))
        {
            if (std::find(before.begin(), before.end(), wnd) == before.end())
                return static_cast<frmTrade*>(wnd);
        }
        return nullptr;
    }

    static COrderEntryPanel& Panel(frmTrade& montage)
    {
        return *dynamic_cast<COrderEntryPanel*>(montage.GetOrderEntryPanel());
    }

    static std::string Box(COrderEntryPanel& panel)
    {
        return panel.GetSymbolBox()->currentText().toStdString();
    }

    static void Type(COrderEntryPanel& panel, const char* text)
    {
        QLineEdit* edit = panel.GetSymbolBox()->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The bid as the panel writes it from the store.
    static std::string StoreBid(const char* symbol)
    {
        return core::FormatDouble(std::get<0>(Level1(symbol)), 'g', 10);
    }
};

} // namespace

TEST_F(OrderEntryEndToEnd, TheBoxSetsTheSymbolWhoseQuotePrintsAndShortableStateShow)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    frmTrade* montage = OpenMontage();
    ASSERT_NE(montage, nullptr);
    COrderEntryPanel& panel = Panel(*montage);

    // Typed with blanks in lower case: the montage and then the box hold XAA.
    Type(panel, " xaa ");
    EXPECT_STREQ(montage->GetSymbolText(), "XAA");
    ASSERT_TRUE(RunUntil([&] { return Box(panel) == "XAA"; })) << Box(panel);

    // The fields fill from the simulator and follow its stream.
    ASSERT_TRUE(RunUntil([&] {
        return std::get<0>(Level1("XAA")) > 0 && panel.GetText(kIdBid) == StoreBid("XAA");
    })) << panel.GetText(kIdBid);
    EXPECT_FALSE(panel.GetText(kIdHighLow).empty());
    EXPECT_FALSE(panel.GetText(kIdLast).empty());
    const std::string first = panel.GetText(kIdBid) + panel.GetText(kIdAsk);
    EXPECT_TRUE(RunUntil([&] {
        return panel.GetText(kIdBid) + panel.GetText(kIdAsk) != first &&
               panel.GetText(kIdBid) == StoreBid("XAA");
    }));

    // XAA had no shortable record: the order server was asked and its answer shows.
    EXPECT_TRUE(RunUntil([&] { return panel.GetText(kIdShortable) == "S"; }));
    EXPECT_GE(CountRequests(*broker->OrderServer(), 2002), 1);
    EXPECT_EQ(panel.GetShortableTip().rfind("Shortable:5000", 0), 0u) << panel.GetShortableTip();

    // A window that holds the symbol's prints feeds the strip, whose bars follow them.
    auto* prints = new CWndFrm;
    ASSERT_EQ(prints->CreateWnd(184, false), 1);
    prints->SubscribeSymbol("XAA", 2);
    CLastTickerWnd& strip = panel.GetTicker();
    ASSERT_TRUE(RunUntil([&] { return strip.GetActivity().GetCount() >= 3; }));
    RecordingDC dc(CRect(0, 0, strip.width(), strip.height()));
    strip.Paint(dc);
    EXPECT_FALSE(dc.Of("fill").empty());
    bool bar = false;
    for (const DcRecord& fill : dc.Of("fill"))
        bar = bar || fill.colour == CLastTickerWnd::kBar;
    EXPECT_TRUE(bar) << dc.Dump();

    if (const char* out = std::getenv("PELMORA_GRAB"))
        montage->GetHostFrame()->grab().save(out);

    // A second symbol goes on top of the box's list; picking the first switches back.
    Type(panel, "xab");
    ASSERT_TRUE(RunUntil([&] { return Box(panel) == "XAB" && panel.GetText(kIdBid) != ""; }));
    EXPECT_EQ(panel.GetSymbolBox()->itemText(0), "XAB");
    EXPECT_EQ(panel.GetSymbolBox()->itemText(1), "XAA");
    // XAB is on the shortable list with nothing to borrow.
    EXPECT_TRUE(RunUntil([&] { return panel.GetShortableTip() == "Not shortable"; }));
    EXPECT_EQ(panel.GetText(kIdShortable), "");
    QTest::keyClick(panel.GetSymbolBox()->lineEdit(), Qt::Key_Down);
    EXPECT_STREQ(montage->GetSymbolText(), "XAA");
    EXPECT_TRUE(RunUntil([&] { return panel.GetText(kIdBid) == StoreBid("XAA"); }));

    prints->GetHostFrame()->close();
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(OrderEntryEndToEnd, ASymbolDraggedFromTheHandleLinksTheWindowItIsDroppedOn)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    frmTrade* source = OpenMontage();
    frmTrade* target = OpenMontage();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    Type(Panel(*source), "XAC");
    ASSERT_STREQ(source->GetSymbolText(), "XAC");

    QTest::mousePress(Panel(*source).Item(kIdDragHandle), Qt::LeftButton);
    auto* drag = source->findChild<QDrag*>();
    ASSERT_NE(drag, nullptr);
    const Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction;
    QDragEnterEvent enter(QPoint(20, 20), offered, drag->mimeData(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), offered, drag->mimeData(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    EXPECT_STREQ(target->GetSymbolText(), "XAC");
    EXPECT_EQ(target->GetLinkNumber(), source->GetWndNumber());
    EXPECT_TRUE(RunUntil([&] { return Panel(*target).GetText(kIdBid) == StoreBid("XAC"); }));

    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(OrderEntryEndToEnd, TheDemoDesktopsMontagesShowTheirSymbolAndStrip)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([] { return CWndFrm::GetRegistered("frmTrade").size() == 2; }));
    for (CWndFrm* wnd : CWndFrm::GetRegistered("frmTrade"))
    {
        auto* montage = static_cast<frmTrade*>(wnd);
        COrderEntryPanel& panel = Panel(*montage);
        const std::string symbol = montage->GetSymbolText();
        EXPECT_TRUE(RunUntil([&] {
            return Box(panel) == symbol && panel.GetText(kIdBid) == StoreBid(symbol.c_str());
        })) << symbol;
        EXPECT_TRUE(panel.isVisibleTo(montage));
        EXPECT_GT(panel.height(), 0);
        EXPECT_TRUE(panel.GetTicker().isVisibleTo(&panel));
        EXPECT_GT(panel.GetTicker().width(), 0);
    }
    EXPECT_EQ(app->ExitInstance(), 0);
}
