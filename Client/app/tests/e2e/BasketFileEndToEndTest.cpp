// Baskets from files and from the market viewer in the running program against the simulated
// broker: a file browsed to and loaded through the basket window's loader, its basket made on
// the trader's word and its orders sent; the grid saved as a template that loads back as the
// same rows; the demo's basket file; and a viewer's selected symbols sent to the viewer's own
// basket window, which follows the popped-out viewer and opens anew once closed.

#include "AppFixture.h"
#include "BasketFile.h"
#include "BasketGrid.h"
#include "CBasketGridPanel.h"
#include "CBasketLoaderPanel.h"
#include "CBasketToolbarPanel.h"
#include "CGridCtrl.h"
#include "CMktViewGrid.h"
#include "CPerDefOrderManager.h"
#include "DlgItem.h"
#include "MktViewMenu.h"
#include "frmMktViewer.h"
#include "frmPerDefOrder.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using Strings = std::vector<std::string>;

class BasketFileEndToEnd : public AppFixture
{
protected:
    // The basket windows open now.
    static std::vector<frmPerDefOrder*> Baskets()
    {
        std::vector<frmPerDefOrder*> baskets;
        for (CWndFrm* wnd : CWndFrm::GetRegistered(&frmPerDefOrder::kClass))
            baskets.push_back(static_cast<frmPerDefOrder*>(wnd));
        return baskets;
    }

    frmPerDefOrder* OpenBasket()
    {
        const size_t before = Baskets().size();
        ChooseAction(app->GetMainFrame()->GetMenu().Find(AppCommands::ID_BASKET));
        return RunUntil([&] { return Baskets().size() == before + 1; }) ? Baskets().back()
                                                                        : nullptr;
    }

    static void Click(QWidget* panel, int id)
    {
        qobject_cast<QAbstractButton*>(controls::GetDlgItem(panel, id))->click();
    }

    // The Load icon, "Browse..." answered with path, then "Load" with its questions about
    // new baskets answered OK.
    // clash, when not 0, answers the question about names the baskets hold already.
    void LoadThroughThePanel(frmPerDefOrder& wnd, const std::string& path, int newBaskets,
                             int clash = 0)
    {
        if (wnd.GetLoaderPanel()->IsPanelHidden())
            wnd.GetToolbar()->Button(CBasketToolbarPanel::IDC_LOAD)->click();
        prompts.AnswerPath(path);
        Click(wnd.GetLoaderPanel(), CBasketLoaderPanel::IDC_BROWSE);
        for (int i = 0; i < newBaskets; ++i)
            prompts.Answer(IDOK);
        if (clash != 0)
            prompts.Answer(clash);
        Click(wnd.GetLoaderPanel(), CBasketLoaderPanel::IDC_LOAD);
    }

    // The grid's rows, every column but the real-time price, which moves.
    static Strings Rows(frmPerDefOrder& wnd)
    {
        CGridCtrl& grid = *wnd.GetGridPanel()->GetGrid();
        const int live = wnd.GetGridPanel()->GetModel().ColumnOf("Price_RT");
        Strings rows;
        for (int row = 1; row < grid.GetRowCount(); ++row)
        {
            std::string text;
            for (int column = 0; column < grid.GetColumnCount(); ++column)
                text += column == live ? "|" : grid.GetItemText(row, column) + "|";
            rows.push_back(text);
        }
        return rows;
    }

    static std::string Cfg(const std::string& section, const char* key)
    {
        return Tovalin_GetCfg()->Get(section.c_str(), key);
    }

    std::string WriteFile(const char* name, const std::string& bytes)
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return folder / name;
    }
};

TEST_F(BasketFileEndToEnd, LoadsSendsAndSavesABasketFile)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    frmPerDefOrder* wnd = OpenBasket();
    ASSERT_NE(wnd, nullptr);
    const std::string path = WriteFile(
        "three.csv", "OrderId,Action,Symbol,Share,Price_Def,Route,Account,BasketId,TIF\r\n"
                     "f1,BUY,XAA,10,Bid-2,SIMX,ACC1001,Morning,DAY\r\n"
                     "f2,SELL,XAA,20,Bid-2,SIMX,ACC1001,,DAY\r\n"
                     "f3,BUY,XAC,30,Last-1,SIMX,ACC1001,Morning,DAY\r\n");
    LoadThroughThePanel(*wnd, path, 1);
    EXPECT_EQ(prompts.Messages(), Strings{BasketFile::BasketQuestion("Morning")});
    ASSERT_EQ(wnd->GetGridPanel()->GetGrid()->GetRowCount(), 4);
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    ASSERT_EQ(manager->m_orders.GetCount(), 3);
    for (auto* node = manager->m_orders.GetFirst(); node; node = manager->m_orders.GetNext(node))
        EXPECT_FALSE(Cfg("PDO" + std::to_string(node->key), "PDONAME").empty());
    const int morning = BasketFile::FindGroup(*manager, "Morning");
    ASSERT_GT(morning, 0);
    EXPECT_EQ(Cfg("PDOGP" + std::to_string(morning), "PDOGPNAME"), "Morning");
    AppFixture::Grab(wnd->GetHostFrame(), "-basket-loader-e2e");

    // "Long Basket" sends the three as they are.
    ASSERT_TRUE(RunUntil([] {
        const CSymbolData* xaa = GetSymbol("XAA", 0);
        const CSymbolData* xac = GetSymbol("XAC", 0);
        return xaa != nullptr && xac != nullptr && xaa->m_bid > 3 && xac->m_bid > 3;
    }));
    const size_t before = NewOrders().size();
    EXPECT_EQ(wnd->OnScriptCmd("LongBasket"), 1);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == before + 3; }))
        << prompts.Messages().size();
    Strings sent;
    for (size_t i = before; i < NewOrders().size(); ++i)
        sent.push_back(NewOrders()[i].symbol + " " + std::to_string(NewOrders()[i].qty));
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (Strings{"XAA 10", "XAA 20", "XAC 30"}));

    // The template loads back in a new window as the same rows.
    const std::string saved = folder / "template.csv";
    prompts.AnswerPath(saved);
    Click(wnd->GetGridPanel(), CBasketGridPanel::IDC_TEMPLATE);
    frmPerDefOrder* second = OpenBasket();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(Rows(*second).size(), 3u);
    // Its orders are in their baskets already: the trader takes copies with new names.
    prompts.Clear();
    LoadThroughThePanel(*second, saved, 0, BasketFile::kCopies);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages().front().rfind("The basket already holds orders", 0), 0u);
    const Strings rows = Rows(*second);
    Strings copies(rows.begin(), rows.begin() + 3);
    for (std::string& row : copies)
        row.insert(row.find('|'), "-2");
    EXPECT_EQ(Strings(rows.begin() + 3, rows.end()), copies);
    EXPECT_EQ(manager->m_orders.GetCount(), 6);

    // The demo's basket file loads too.
    LoadThroughThePanel(*second, std::string(PELMORA_DEMO_FOLDER) + "basket.csv", 1);
    EXPECT_EQ(manager->m_orders.GetCount(), 11);
    EXPECT_EQ(prompts.Records().back().caption, BasketFile::kAdviceTitle);
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(BasketFileEndToEnd, AViewersSymbolsGoToTheViewersOwnBasketWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CommandRegistry::Get().Run(AppCommands::ID_VIEWER_FIRST + 2);
    ASSERT_EQ(CWndFrm::GetRegistered("frmMktViewer").size(), 1u);
    auto* viewer = static_cast<frmMktViewer*>(CWndFrm::GetRegistered("frmMktViewer").front());
    CMktViewGrid* grid = viewer->GetGrid();
    const char* symbols[] = {"XAA", "XAB", "XAC"};
    for (int row = 1; row <= 3; ++row)
        grid->EditCellText(row, viewer->GetSymbolColumn(), symbols[row - 1]);
    grid->SetSelectedRange(1, 0, 2, grid->GetColumnCount() - 1);
    viewer->PopOut();
    ASSERT_TRUE(viewer->IsPoppedOut());

    viewer->OnCommand(MktViewMenu::ID_BASKET_TRADE);
    ASSERT_EQ(Baskets().size(), 1u);
    frmPerDefOrder* basket = Baskets().front();
    EXPECT_TRUE(basket->IsPoppedOut());
    const std::string group = BasketGrid::ViewerBasketName(viewer->GetViewNumber());
    const std::string account = BasketGrid::TradableAccounts().front();
    CGridCtrl& cells = *basket->GetGridPanel()->GetGrid();
    ASSERT_EQ(cells.GetRowCount(), 3);
    const BasketGrid& model = basket->GetGridPanel()->GetModel();
    for (int row = 1; row <= 2; ++row)
    {
        std::string text;
        for (const char* heading : {"Symbol", "Price_Def", "OrderType", "Account", "BasketId"})
            text += cells.GetItemText(row, model.ColumnOf(heading)) + " ";
        EXPECT_EQ(text,
                  std::string(symbols[row - 1]) + " Last+0 LIMIT " + account + " " + group + " ");
    }
    AppFixture::Grab(basket, "-basket-viewer-e2e");

    // The popped-out viewer takes its basket along.
    const QPoint from = basket->pos();
    viewer->move(viewer->pos() + QPoint(30, 20));
    EXPECT_TRUE(RunUntil([&] { return basket->pos() == from + QPoint(30, 20); }))
        << basket->pos().x() - from.x() << "," << basket->pos().y() - from.y();

    // Closed, the basket is opened anew by the next BasketTrade.
    QPointer<QWidget> host = basket->GetHostFrame();
    // Closed from the event loop, as the trader's click closes it.
    QMetaObject::invokeMethod(host, &QWidget::close, Qt::QueuedConnection);
    ASSERT_TRUE(RunUntil([&] { return host.isNull(); }));
    viewer->OnCommand(MktViewMenu::ID_BASKET_TRADE);
    ASSERT_EQ(Baskets().size(), 1u);
    EXPECT_EQ(Baskets().front()->GetGridPanel()->GetGrid()->GetRowCount(), 5);
    EXPECT_EQ(app->ExitInstance(), 0);
}

} // namespace
