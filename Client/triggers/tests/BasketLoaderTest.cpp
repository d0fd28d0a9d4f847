// The basket window's files and market viewer link: the loader panel shown from the tool bar,
// a browsed file loaded into the grid with its messages, a template that cannot be written,
// and a viewer's symbols arriving on their channel.
#include "../model/tests/TriggerRig.h"
#include "BasketFile.h"
#include "CBasketGridPanel.h"
#include "CBasketLoaderPanel.h"
#include "CBasketToolbarPanel.h"
#include "CGridCtrl.h"
#include "CPerDefOrderManager.h"
#include "CellNumber.h"
#include "EventBuses.h"
#include "FileSave.h"
#include "GrabShot.h"
#include "TextHelpers.h"
#include "frmPerDefOrder.h"

#include <QComboBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class BasketLoader : public TriggerRig
{
protected:
    BasketLoader()
    {
        Start();
        wnd = new frmPerDefOrder;
        wnd->resize(640, 400);
        wnd->show();
    }
    ~BasketLoader() override { delete wnd; }

    CBasketGridPanel& Grid() { return *wnd->GetGridPanel(); }

    // The grid's rows as "name symbol basket".
    Strings Rows()
    {
        Strings rows;
        CGridCtrl& cells = *Grid().GetGrid();
        const int name = Grid().GetModel().ColumnOf("OrderId");
        const int symbol = Grid().GetModel().ColumnOf("Symbol");
        const int basket = Grid().GetModel().ColumnOf("BasketId");
        for (int row = 1; row < cells.GetRowCount(); ++row)
            rows.push_back(cells.GetItemText(row, name) + " " + cells.GetItemText(row, symbol) +
                           " " + cells.GetItemText(row, basket));
        return rows;
    }

    std::string WriteFile(const char* name, const std::string& bytes)
    {
        const std::string path = program.Path() + "/" + name;
        EXPECT_TRUE(platform::SaveFileAtomic(path, bytes));
        return path;
    }

    frmPerDefOrder* wnd = nullptr;
};

TEST_F(BasketLoader, TheLoadIconShowsThePanelThatLoadsABrowsedFile)
{
    CBasketLoaderPanel& loader = *wnd->GetLoaderPanel();
    EXPECT_TRUE(loader.IsPanelHidden());
    const int grid = Grid().height();
    wnd->GetToolbar()->Button(CBasketToolbarPanel::IDC_LOAD)->click();
    EXPECT_FALSE(loader.IsPanelHidden());
    EXPECT_EQ(loader.height(), CBasketLoaderPanel::kHeight);
    EXPECT_EQ(wnd->GetToolbar()->GetIcon(CBasketToolbarPanel::IDC_LOAD), 403);
    EXPECT_EQ(Grid().height(), grid);
    EXPECT_EQ(Grid().y(), loader.y() + loader.height());

    const std::string path =
        WriteFile("basket.csv", "OrderId,Symbol,Share,Account,BasketId,Triggers,TIF\r\n"
                                "a1,XAA,100,ACC2001,Tech,,DAY\r\n"
                                "a2,XAB,200,ACC2001,Fresh,t1;,GTC\r\n"
                                "a3,XAC,300,ACC2001,Fresh,,DAY\r\n"
                                "a4,XAD,0,ACC2001,Tech,,DAY\r\n"
                                "a5,XAE,10,ACC2001,Tech,,DAY\r\n");
    prompts.AnswerPath(path);
    loader.OnBrowse();
    ASSERT_EQ(loader.GetFileBox()->count(), 1);
    EXPECT_EQ(loader.GetFileBox()->currentText().toStdString(), path);
    // Browsing to the same file again selects the entry it has.
    prompts.AnswerPath(path);
    loader.OnBrowse();
    EXPECT_EQ(loader.GetFileBox()->count(), 1);

    prompts.Answer(IDOK); // Tech
    prompts.Answer(IDOK); // Fresh
    loader.OnLoad();
    EXPECT_EQ(prompts.Messages(),
              (Strings{BasketFile::BasketQuestion("Tech"), BasketFile::BasketQuestion("Fresh"),
                       BasketFile::kTriggersText, "Invalid share!\nLine 5"}));
    EXPECT_EQ(prompts.Records().back().caption, BasketFile::kLoadErrorTitle);
    EXPECT_EQ(Rows(), (Strings{"a1 XAA Tech", "a2 XAB Fresh", "a3 XAC Fresh"}));
    EXPECT_EQ(orders->m_orders.GetCount(), 3);
    GrabShot(wnd, "-basket-loader");

    prompts.Clear();
    EXPECT_EQ(loader.LoadFile(program.Path() + "/none.csv"), 0);
    EXPECT_EQ(prompts.Messages(), Strings{BasketFile::kOpenError});
    wnd->GetToolbar()->Button(CBasketToolbarPanel::IDC_LOAD)->click();
    EXPECT_TRUE(loader.IsPanelHidden());
    EXPECT_EQ(wnd->GetToolbar()->GetIcon(CBasketToolbarPanel::IDC_LOAD), 397);
}

// A template that could not be created used to vanish without a word.
TEST_F(BasketLoader, ATemplateThatCannotBeWrittenIsReported)
{
    AddOrder(1);
    Grid().OnRefreshView();
    EXPECT_FALSE(Grid().WriteTemplate(program.Path() + "/missing/t.csv"));
    ASSERT_EQ(prompts.Messages().size(), 1u);

    const std::string path = program.Path() + "/t.csv";
    prompts.AnswerPath(path);
    Grid().SaveTemplate();
    std::string bytes;
    ASSERT_TRUE(platform::LoadFile(path, bytes));
    EXPECT_EQ(bytes.substr(bytes.find('\n') + 1, 24), "pdo1,BUY,XAA,100,10.5,En");
    EXPECT_EQ(prompts.Messages().size(), 1u);
}

// A template loaded again into the basket that holds its orders used to add every order a
// second time, so a basket run sent each twice: the trader now decides.
struct ReloadCase
{
    const char* name;
    int answer;
    Strings orders; // "name basket" of every order, sorted
};

void PrintTo(const ReloadCase& row, std::ostream* out)
{
    *out << row.name;
}

class BasketReload : public BasketLoader, public ::testing::WithParamInterface<ReloadCase>
{
protected:
    Strings Orders()
    {
        Strings names;
        for (auto* node = orders->m_orders.GetFirst(); node; node = orders->m_orders.GetNext(node))
        {
            const st_PerDefOrderGroup* group = orders->GetGroup(node->value->groupId);
            names.push_back(std::string(FieldText(node->value->name)) + " " +
                            (group ? std::string(FieldText(group->name)) : "-"));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_P(BasketReload, ATemplateLoadedAgainAsksAboutTheNamesItsBasketHolds)
{
    const std::string path = WriteFile("t.csv", "OrderId,Symbol,Share,Account,BasketId\r\n"
                                                "a1,XAA,100,ACC2001,Tech\r\n"
                                                "a2,XAB,200,ACC2001,Tech\r\n"
                                                "b1,XAC,300,ACC2001,\r\n");
    CBasketLoaderPanel& loader = *wnd->GetLoaderPanel();
    prompts.Answer(IDOK); // create Tech
    ASSERT_EQ(loader.LoadFile(path), 3);
    prompts.Clear();

    prompts.Answer(GetParam().answer);
    loader.LoadFile(path);
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Records().front().buttons, "Yes,No,Cancel");
    EXPECT_EQ(prompts.Messages().front(),
              "The basket already holds orders of these names: a1 (Tech), a2 (Tech), b1.\r\n"
              "Yes replaces them with the loaded ones, No adds the loaded ones as copies with "
              "new names, Cancel loads nothing.");
    EXPECT_EQ(Orders(), GetParam().orders);
    EXPECT_EQ(orders->m_groups.GetCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BasketReload,
    ::testing::Values(
        ReloadCase{"Replace", IDYES, {"a1 Tech", "a2 Tech", "b1 -"}},
        ReloadCase{
            "Copies", IDNO, {"a1 Tech", "a1-2 Tech", "a2 Tech", "a2-2 Tech", "b1 -", "b1-2 -"}},
        ReloadCase{"Cancel", IDCANCEL, {"a1 Tech", "a2 Tech", "b1 -"}}),
    [](const auto& row) { return std::string(row.param.name); });

// A copy's name keeps within the name field and passes the copies already made.
TEST_F(BasketLoader, ACopyNameFitsTheFieldAndPassesEveryTakenName)
{
    int id = 0;
    for (const char* name : {"nineteen-characters", "x", "x-2"})
        CopyText(AddOrder(++id).name, sizeof(st_PerDefOrder::name), name);
    std::vector<BasketFileLine> lines(3);
    for (auto [line, name] : {std::pair{0, "nineteen-characters"}, {1, "x"}, {2, "x"}})
        CopyText(lines[line].order.name, sizeof lines[line].order.name, name);
    BasketFile::RenameCopies(lines, *orders);
    EXPECT_EQ(FieldText(lines[0].order.name), "nineteen-characte-2");
    EXPECT_EQ(FieldText(lines[1].order.name), "x-3");
    EXPECT_EQ(FieldText(lines[2].order.name), "x-4");
}

// The grid looks for figures to fit only in the columns that can hold them: every form of the
// word columns (side, status, order type, stop price, TIF) reads as no figure, and only those
// columns are marked as words.
TEST_F(BasketLoader, OnlyTheWordColumnsSkipTheFigureCheck)
{
    const std::string path = WriteFile(
        "w.csv", "OrderId,Action,Symbol,Share,Status,Account,OrderType,StopPrice,TIF\r\n"
                 "w1,BUY,XAA,100,Enable,ACC2001,LIMIT,,DAY\r\n"
                 "w2,SELL,XAB,200,Disable,ACC2001,STOP-Mkt,tr:Bid-0.1,IOC\r\n"
                 "w3,SHORT,XAC,300,Enable,ACC2001,STOP-Trail,tl:0.5,GTC\r\n"
                 "w4,BUY,XAA,400,Enable,ACC2001,STOP-Range,lo:Bid-0.1;hi:Ask+0.2,AtOpen\r\n"
                 "w5,SELL,XAB,500,Enable,ACC2001,STOP-Lmt,tr:Lst-0.5;lmt:Bid+0.01,5Min\r\n"
                 "w6,BUY,XAC,600,Enable,ACC2001,MKT,,AtClose\r\n");
    ASSERT_EQ(wnd->GetLoaderPanel()->LoadFile(path), 6);
    CGridCtrl& cells = *Grid().GetGrid();
    const std::vector<int>& columns = Grid().GetModel().GetColumns();
    int words = 0;
    for (int col = 0; col < static_cast<int>(columns.size()); ++col)
    {
        const int id = columns[static_cast<size_t>(col)];
        ASSERT_EQ(cells.IsTextColumn(col), BasketGrid::IsWordColumn(id)) << id;
        if (!BasketGrid::IsWordColumn(id))
            continue;
        ++words;
        for (int row = 1; row < cells.GetRowCount(); ++row)
        {
            const std::string text = cells.GetItemText(row, col);
            EXPECT_EQ(controls::ClassifyCellText(text.c_str()), controls::CellFigure::kNone)
                << id << " " << text;
        }
    }
    EXPECT_EQ(words, 5);
}

// A load writes a new row's cells once, leaving the empty ones as they are and the real-time
// prices to the refresh that ends it: the rows read as a rebuild of the view writes them. The
// refresh keeps a price that reads the same, except in the sort column, where a write ends
// the sort its heading shows.
TEST_F(BasketLoader, LoadedRowsReadAsARebuildWritesThem)
{
    AddOrder(900); // an id past those the load takes

    Grid().OnRefreshView();
    CGridCtrl& cells = *Grid().GetGrid();
    auto sortedRows = [&cells] {
        Strings rows;
        for (int row = 1; row < cells.GetRowCount(); ++row)
        {
            std::string text;
            for (int col = 0; col < cells.GetColumnCount(); ++col)
                text += cells.GetItemText(row, col) + "|";
            rows.push_back(text);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    const std::string path = WriteFile(
        "r.csv", "OrderId,Action,Symbol,Share,Price_Def,Account,OrderType,StopPrice,TIF\r\n"
                 "r1,BUY,XAA,100,Bid-0.05,ACC2001,LIMIT,,DAY\r\n"
                 "r2,SELL,XAB,200,10.25,ACC2001,STOP-Mkt,tr:Bid-0.1,IOC\r\n"
                 "r3,SHORT,XAA,300,Ask+0.1%,ACC2001,LIMIT,,GTC\r\n");
    ASSERT_EQ(wnd->GetLoaderPanel()->LoadFile(path), 3);
    const Strings loaded = sortedRows();
    ASSERT_EQ(loaded.size(), 4u);
    Grid().OnRefreshView();
    EXPECT_EQ(sortedRows(), loaded);

    const int price = Grid().GetModel().ColumnOf("Price_RT");
    cells.SetSortColumn(price);
    Grid().RefreshPrices();
    EXPECT_EQ(cells.GetSortColumn(), -1);
    EXPECT_EQ(sortedRows(), loaded);
}

// The rows a load appends carry their orders' ids, which editing a row goes by.
TEST_F(BasketLoader, EachLoadedRowCarriesItsOrdersId)
{
    AddOrder(900);
    Grid().OnRefreshView();
    const std::string path = WriteFile("ids.csv", "OrderId,Symbol,Share,Account\r\n"
                                                  "i1,XAA,100,ACC2001\r\n"
                                                  "i2,XAB,200,ACC2001\r\n"
                                                  "i3,XAC,300,ACC2001\r\n");
    ASSERT_EQ(wnd->GetLoaderPanel()->LoadFile(path), 3);
    CGridCtrl& cells = *Grid().GetGrid();
    ASSERT_EQ(cells.GetRowCount(), 5);
    const int name = Grid().GetModel().ColumnOf("OrderId");
    std::set<std::intptr_t> ids;
    for (int row = 1; row < cells.GetRowCount(); ++row)
    {
        const std::intptr_t id = cells.GetItemData(row, 0);
        const st_PerDefOrder* order =
            CPerDefOrderManager::GetInstance()->GetOrder(static_cast<int>(id));
        ASSERT_NE(order, nullptr) << row;
        EXPECT_EQ(cells.GetItemText(row, name), order->name) << row;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 4u);
}

TEST_F(BasketLoader, AViewersSymbolsFillItsBasketAlone)
{
    AddOrder(1);
    Grid().OnRefreshView();
    ASSERT_EQ(Rows(), Strings{"pdo1 XAA "});
    AddEventListener(EvMktViewerList, &Grid(), &CBasketGridPanel::OnBusEvent);
    char symbol[20] = "XAB";
    FireEvent(EvMktViewerList, symbol, 4);
    std::snprintf(symbol, sizeof symbol, "XAC");
    FireEvent(EvMktViewerList, symbol, 4);
    RemoveEventListener(EvMktViewerList, &Grid(), &CBasketGridPanel::OnBusEvent);
    EXPECT_EQ(Rows(), (Strings{"MktView_1000 XAB MktViewer_4", "MktView_1000 XAC MktViewer_4"}));
}

} // namespace
