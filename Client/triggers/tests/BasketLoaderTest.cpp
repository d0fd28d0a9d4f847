// The basket window's files and market viewer link: the loader panel shown from the tool bar,
// a browsed file loaded into the grid with its messages, a template that cannot be written,
// and a viewer's symbols arriving on their channel.
#include "../model/tests/TriggerRig.h"
#include "BasketFile.h"
#include "CBasketGridPanel.h"
#include "CBasketLoaderPanel.h"
#include "CBasketToolbarPanel.h"
#include "CGridCtrl.h"
#include "EventBuses.h"
#include "FileSave.h"
#include "GrabShot.h"
#include "frmPerDefOrder.h"

#include <QComboBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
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
