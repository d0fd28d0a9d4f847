// The montage's level-2 book in the running program against the simulated broker: it shows the
// merge of the store's books for its symbol and follows the stream, its tabs subscribe the book
// each view needs, a click fills the trade panel, the menu brings the whole single book and
// removes sticky quotes, and a closed montage leaves no book subscribed.
#include "AppFixture.h"
#include "CLv2Panel.h"
#include "CTradePanel.h"
#include "Lv2Merge.h"
#include "MenuTesting.h"
#include "TradePanelIds.h"
#include "frmTrade.h"
#include "st_IsldOrder.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <utility>

namespace {

using namespace e2e;

class Lv2EndToEnd : public AppFixture
{
protected:
    // The broker, with the book panel's defaults in the configuration: single-book depth 10,
    // the tab strip, the accumulated size column and colour groups of two cents.
    void StartWithBooks()
    {
        StartBroker();
        std::ofstream cfg(folder / "Config.cfg", std::ios::binary | std::ios::app);
        cfg << "ECNCFG:ISBNUM:10\r\n"
            << "Lv2Wnd:ShowFlag:" << (0x400000 | 0x4 | 0x8) << "\r\n"
            << "Level2:ColID:1,2,3,7\r\n"
            << "Level2:ColorBand:0.02\r\n";
        for (int i = 0; i < 8; ++i)
            cfg << "L2Color:Brand" << i << ":" << (0xFFFFFF - 0x141414 * i) << "\r\n";
        cfg.close();
        ScriptLogon();
        app = std::make_unique<CPelmoraApp>();
        ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
        ASSERT_TRUE(RunUntil(LoggedOn));
    }

    simserver::QuoteRole& Quotes()
    {
        return static_cast<simserver::QuoteRole&>(broker->QuoteServer1()->GetRole());
    }

    static std::string Dump(const std::vector<Lv2Line>& lines)
    {
        std::string out;
        for (const Lv2Line& line : lines)
        {
            for (int id : {1, 2, 3, 7})
                out += line.cells[id] + " ";
            out += "g" + (line.group < 0 ? std::string("-") : std::to_string(line.group)) + "\n";
        }
        return out;
    }

    // What the side shows, and what the merge of the store gives for it now.
    static std::string Shown(const CLv2Panel& panel, int side)
    {
        return Dump(panel.GetLines(side));
    }
    static std::string Merged(CLv2Panel& panel, int side)
    {
        const Lv2Layout& layout = panel.GetLayout();
        return Dump(Lv2View(panel.Settings())
                        .Side(side, GetSymbol("XAA", 0), nullptr, layout.GetFirstVisible(),
                              layout.GetLastVisible()));
    }
    static bool ShowsTheStore(CLv2Panel& panel)
    {
        return !panel.GetLines(0).empty() && !panel.GetLines(1).empty() &&
               Shown(panel, 0) == Merged(panel, 0) && Shown(panel, 1) == Merged(panel, 1);
    }

    // The (symbol, data type) pairs the quote server holds for the program.
    std::set<std::pair<std::string, int>> Subscribed() const
    {
        std::set<std::pair<std::string, int>> pairs;
        for (const simserver::Request& request : broker->QuoteServer1()->Requests())
        {
            char verb[16];
            char symbol[32];
            int type = 0;
            if (request.type != 20 ||
                std::sscanf(request.text.c_str(), "%15s %31s type %d", verb, symbol, &type) != 3)
                continue;
            if (std::string(verb) == "subscribe")
                pairs.insert({symbol, type});
            else
                pairs.erase({symbol, type});
        }
        return pairs;
    }

    // The single book's orders, as the store and as the simulator keep them.
    static std::multiset<std::string> ClientSingleBook()
    {
        std::multiset<std::string> orders;
        const CSymbolData* symbol = GetSymbol("XAA", 0);
        for (int side = 0; symbol != nullptr && side < 2; ++side)
        {
            for (const st_IsldOrder* o = symbol->m_isldOrders[side]; o != nullptr; o = o->next)
                orders.insert(std::to_string(o->ref) + " " + std::to_string(o->price) + " " +
                              std::to_string(o->shares));
        }
        return orders;
    }
    std::multiset<std::string> SimulatorSingleBook()
    {
        std::multiset<std::string> orders;
        for (const simserver::SingleBookOrder& o : broker->GetMarket().SingleBook("XAA", 0))
            orders.insert(std::to_string(o.ref) + " " + std::to_string(o.cents * 100) + " " +
                          std::to_string(o.shares));
        return orders;
    }

    // What is wrong with a book as its two sides' rows show it: a side out of price order, a
    // row of size 0, a closed quote among the open ones, or a best bid not below the best ask;
    // empty when nothing is.
    static std::string BookFault(const std::vector<Lv2Line> (&sides)[2])
    {
        double best[2] = {0, 0};
        for (int side = 0; side < 2; ++side)
        {
            bool closed = false;
            double previous = 0;
            for (const Lv2Line& line : sides[side])
            {
                const std::string row = Dump({line});
                if (line.cells[st_Lv2Settings::kColSize] == "0")
                    return "a row of size 0: " + row;
                if (line.group < 0)
                {
                    closed = true;
                    continue;
                }
                if (closed)
                    return "an open row after the closed ones: " + row;
                // The price as the row shows it; within a millionth prices are one.
                const double price =
                    std::strtod(line.cells[st_Lv2Settings::kColPrice].c_str(), nullptr);
                if (previous != 0 &&
                    (side == 0 ? price > previous + 1e-6 : price < previous - 1e-6))
                    return "out of price order: " + row;
                if (previous == 0)
                    best[side] = price;
                previous = price;
            }
        }
        if (best[0] != 0 && best[1] != 0 && best[0] > best[1] - 1e-6)
            return "crossed: " + std::to_string(best[0]) + " >= " + std::to_string(best[1]);
        return "";
    }

    static QPoint Cell(const CLv2Panel& panel, int side, int row, int position)
    {
        const Lv2Layout& layout = panel.GetLayout();
        return QPoint(layout.ColumnStart(side, position) + layout.ColumnWidth(position) / 2,
                      layout.RowsTop() + row * layout.GetRowHeight() + layout.GetRowHeight() / 2);
    }
};

TEST_F(Lv2EndToEnd, TheBookShowsTheStoresMergeAndAnswersTabsClicksAndItsMenu)
{
    ASSERT_NO_FATAL_FAILURE(StartWithBooks());
    ASSERT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_MONTAGE));
    std::vector<CWndFrm*> montages = CWndFrm::GetRegistered("frmTrade");
    ASSERT_EQ(montages.size(), 1u);
    auto& montage = static_cast<frmTrade&>(*montages.front());
    montage.SetClientSize(CRect(0, 0, 520, 640));
    montage.SetSymbol("XAA");
    auto* lv2 = dynamic_cast<CLv2Panel*>(montage.GetLv2Panel());
    ASSERT_NE(lv2, nullptr);
    CLv2Panel& panel = *lv2;

    // Every source arrives; once the stream stops, the panel shows the store's merge.
    ASSERT_TRUE(RunUntil([] {
        const CSymbolData* s = GetSymbol("XAA", 0);
        return s != nullptr && s->m_lv2Bid.GetFirst() && s->m_isldOrders[0] &&
               s->m_ecnBooks[2].GetFirst(0) && s->m_ecnBooks[3].GetFirst(1);
    }));
    Quotes().SetRate(0);
    ASSERT_TRUE(RunUntil([&] { return ShowsTheStore(panel); })) << Shown(panel, 0) << "--\n"
                                                                << Merged(panel, 0);
    const std::string bids = Shown(panel, 0);
    const std::string asks = Shown(panel, 1);
    for (const char* part : {"BUB ", "ACB ", "g1\n"})
        EXPECT_NE(bids.find(part), std::string::npos) << part << "\n" << bids;
    // The single book's orders are in the merge of their side, though in a deep book they may
    // sit below the rows the panel has room for. The stream stops at a moment of its own
    // choosing, when a side of the single book may just have emptied.
    for (int side = 0; side < 2; ++side)
    {
        if (GetSymbol("XAA", 0)->m_isldOrders[side] == nullptr)
            continue;
        // Named "NSDQ", or by the market maker an order is attributed to.
        const std::vector<Lv2Line> all =
            Lv2View(panel.Settings()).Side(side, GetSymbol("XAA", 0), nullptr, 0, 1000);
        EXPECT_TRUE(std::any_of(
            all.begin(), all.end(),
            [](const Lv2Line& line) { return line.record.kind == lv2kind::kIsldOrder; }))
            << side << "\n"
            << Dump(all);
    }
    EXPECT_NE((bids + Shown(panel, 1)).find("MMC3 "), std::string::npos) << "the closed quotes";
    EXPECT_NE((bids + Shown(panel, 1)).find(" g-\n"), std::string::npos);

    // It follows the stream, at once or after idle.
    Quotes().SetRate(400);
    ASSERT_TRUE(RunUntil([&] { return Merged(panel, 0) + Merged(panel, 1) != bids + asks; }));
    Quotes().SetRate(0);
    // The stream may have moved either side only.
    EXPECT_TRUE(RunUntil([&] {
        return ShowsTheStore(panel) && Shown(panel, 0) + Shown(panel, 1) != bids + asks;
    })) << Shown(panel, 0)
        << "|" << Merged(panel, 0) << "|" << Shown(panel, 1) << "|" << Merged(panel, 1);

    if (const char* out = std::getenv("PELMORA_GRAB"))
        panel.grab().save(out);

    // Clicks on a bid row: its price, its size, then its market maker as preference.
    CTradePanel& trade = *montage.GetTradePanel();
    int quoteRow = -1;
    for (int i = 0; i < Lv2View::kMaxRows && quoteRow < 0; ++i)
    {
        const st_Lv2Row& row = panel.GetRows(0)[i];
        const std::string name = Lv2View::MakerName(row.code);
        if (row.used && row.kind == lv2kind::kQuote && (name == "MMA1" || name == "MMB2"))
            quoteRow = i;
    }
    ASSERT_GE(quoteRow, 0) << Shown(panel, 0);
    const st_Lv2Row clicked = panel.GetRows(0)[quoteRow];
    char price[32];
    std::snprintf(price, sizeof price, "%g", clicked.price);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, Cell(panel, 0, quoteRow, 1));
    EXPECT_EQ(trade.GetText(tradepanel::kIdPrice), price);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, Cell(panel, 0, quoteRow, 2));
    EXPECT_EQ(trade.GetText(tradepanel::kIdShares), std::to_string(clicked.shares));
    QTest::mouseClick(&panel, Qt::LeftButton, {}, Cell(panel, 0, quoteRow, 0));
    EXPECT_EQ(trade.GetText(tradepanel::kIdPreference), Lv2View::MakerName(clicked.code));

    // "Remove Sticky Quotes" on that row drops it and its entry.
    QTest::mousePress(&panel, Qt::RightButton, {}, Cell(panel, 0, quoteRow, 0));
    ASSERT_NE(panel.GetContextMenu(), nullptr);
    ChooseAction(panel.GetContextMenu()->actions().front());
    panel.GetContextMenu()->hide();
    EXPECT_EQ(GetSymbol("XAA", 0)->m_lv2Bid.Find(clicked.code), nullptr);
    // A quote of that maker still on its way from the server may bring it back; the panel
    // shows it only while the store holds it. The maker's single-book orders carry its name
    // too, so the quote rows are told by kind and code.
    const auto showsQuoteOf = [&panel](std::uint32_t code) {
        for (int i = 0; i < Lv2View::kMaxRows; ++i)
        {
            const st_Lv2Row& row = panel.GetRows(0)[i];
            if (row.used && row.kind == lv2kind::kQuote && row.code == code)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(RunUntil([&] {
        return ShowsTheStore(panel) &&
               (GetSymbol("XAA", 0)->m_lv2Bid.Find(clicked.code) != nullptr ||
                !showsQuoteOf(clicked.code));
    })) << Shown(panel, 0)
        << "|" << Merged(panel, 0) << "|" << Shown(panel, 1) << "|" << Merged(panel, 1);

    // "All Single BOOK Level" brings the orders the subscription did not.
    const size_t before = ClientSingleBook().size();
    ASSERT_LT(before, SimulatorSingleBook().size());
    QTest::mousePress(&panel, Qt::RightButton, {}, Cell(panel, 0, 0, 0));
    for (QAction* action : panel.GetContextMenu()->actions())
    {
        if (action->text() == "All Single BOOK Level")
            ChooseAction(action);
    }
    panel.GetContextMenu()->hide();
    EXPECT_TRUE(RunUntil([&] { return ClientSingleBook() == SimulatorSingleBook(); }));
    EXPECT_EQ(CountRequests(*broker->QuoteServer1(), 40), 1);

    // Each tab subscribes what its view shows.
    for (int tab : {1, 2, 3})
    {
        CFolderTabItem* item = panel.GetTabs()->GetItem(tab);
        const CRect r = item->GetRect();
        panel.GetTabs()->OnLButtonDown(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_EQ(panel.Settings().Mode, tab);
        for (int type : {1, 3, 8, 10})
        {
            if (!panel.IsBookShown(type))
                continue;
            EXPECT_TRUE(RunUntil([&] {
                return Subscribed().count({"XAA", type}) == 1;
            })) << "tab "
                << tab << " type " << type;
        }
    }
    Quotes().SetRate(200);
    EXPECT_TRUE(RunUntil([&] {
        return !panel.GetLines(0).empty() &&
               panel.GetLines(0).front().cells[st_Lv2Settings::kColName] == "OPB";
    }));

    // A closed montage leaves no book subscribed.
    montage.GetHostFrame()->close();
    EXPECT_TRUE(RunUntil([&] { return Subscribed().empty(); }));
    EXPECT_EQ(app->ExitInstance(), 0);
}

// The demo's desktop keeps the demo configuration's book settings: coloured groups, the heat
// map and the tabs.
TEST_F(Lv2EndToEnd, TheDemoMontagesShowColouredBooks)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([] { return CWndFrm::GetRegistered("frmTrade").size() == 2; }));
    auto& montage = static_cast<frmTrade&>(*CWndFrm::GetRegistered("frmTrade").front());
    auto* panel = dynamic_cast<CLv2Panel*>(montage.GetLv2Panel());
    ASSERT_NE(panel, nullptr);
    const st_Lv2Settings& s = panel->Settings();
    EXPECT_NE(s.ShowFlag & st_Lv2Settings::kHeatMap, 0u);
    EXPECT_TRUE(panel->GetTabs() != nullptr && panel->GetTabs()->isVisible());
    EXPECT_EQ(s.InetTier, 10);
    EXPECT_TRUE(RunUntil([&] { return panel->GetLines(0).size() > 3; }));
    ASSERT_FALSE(panel->GetLines(0).empty());
    EXPECT_EQ(panel->GetLines(0).front().back, s.Brand[0]);
    EXPECT_NE(s.Brand[0], s.Brand[1]);
    EXPECT_NE(s.Brand[0], 0u);
    if (const char* out = std::getenv("PELMORA_GRAB"))
        montage.GetHostFrame()->grab().save(QString::fromLocal8Bit(out) + ".demo.png");
    EXPECT_EQ(app->ExitInstance(), 0);
}

// The demo's montages under a brisk stream, each of their views as the store gives it and as
// the panel shows it: every side in price order, no row of size 0 and the best bid below the
// best ask. The books used to come out of order, crossed by up to a dollar, a venue's book
// crossed on its own, and rows of size 0 showed.
TEST_F(Lv2EndToEnd, TheDemoBooksStaySortedAndUncrossedUnderTheStream)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([] { return CWndFrm::GetRegistered("frmTrade").size() == 2; }));
    std::vector<std::pair<CLv2Panel*, std::string>> panels;
    for (CWndFrm* wnd : CWndFrm::GetRegistered("frmTrade"))
    {
        auto& montage = static_cast<frmTrade&>(*wnd);
        panels.emplace_back(dynamic_cast<CLv2Panel*>(montage.GetLv2Panel()),
                            montage.GetSymbolText());
        ASSERT_NE(panels.back().first, nullptr);
    }
    Quotes().SetRate(1000);
    std::string fault;
    std::string last;
    int changes = 0;
    // A step's level 1 and its books are separate packets, and a check can fall between them:
    // a view locked or crossed for that moment is what any feed shows. A fault counts when it
    // is still there at the next checks.
    int faultyChecks = 0;
    const bool watched = RunUntil(
        [&] {
            std::string now;
            fault.clear();
            for (const auto& [panel, symbol] : panels)
            {
                CSymbolData* data = GetSymbol(symbol.c_str(), 0);
                const std::vector<Lv2Line> shown[2] = {panel->GetLines(0), panel->GetLines(1)};
                fault = BookFault(shown);
                if (!fault.empty())
                    fault = symbol + " shown: " + fault + "\nbids\n" + Dump(shown[0]) + "asks\n" +
                            Dump(shown[1]);
                for (int mode = 0; mode < 4 && fault.empty(); ++mode)
                {
                    st_Lv2Settings view = panel->Settings();
                    view.Mode = mode;
                    const std::vector<Lv2Line> sides[2] = {
                        Lv2View(view).Side(0, data, nullptr, 0, Lv2View::kMaxRows),
                        Lv2View(view).Side(1, data, nullptr, 0, Lv2View::kMaxRows)};
                    fault = BookFault(sides);
                    if (!fault.empty())
                        fault = symbol + " view " + std::to_string(mode) + ": " + fault +
                                "\nbids\n" + Dump(sides[0]) + "asks\n" + Dump(sides[1]);
                    if (mode == 0)
                        now += Dump(sides[0]) + Dump(sides[1]);
                }
                if (!fault.empty())
                    break;
            }
            faultyChecks = fault.empty() ? 0 : faultyChecks + 1;
            if (faultyChecks >= 3)
                return true;
            if (!fault.empty())
                return false;
            changes += now != last ? 1 : 0;
            last = now;
            return changes >= 300;
        },
        60s);
    EXPECT_LT(faultyChecks, 3) << fault;
    EXPECT_TRUE(watched) << changes << " changes seen";
    EXPECT_EQ(app->ExitInstance(), 0);
}

} // namespace
