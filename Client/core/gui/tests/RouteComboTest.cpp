/*
 * Runs FillRouteCombo over both sorts of box, kind 0 on a QComboBox and kind 1 on a CAdvComboBox,
 * and checks that the shown text survives the refill where the box can hold it. The fixture
 * configures three routes and wipes the configuration before and after each test.
 */
#include "CAdvComboBox.h"
#include "CCfgFile.h"
#include "CSystem.h"
#include "WindowStyles.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

class RouteCombo : public ::testing::Test
{
protected:
    RouteCombo()
    {
        Tovalin_GetCfg()->RmAll();
        GetSystem().WriteCfgStr("RouteEquity", "", "SIMX,SIMY,ARCAS,");
    }
    ~RouteCombo() override { Tovalin_GetCfg()->RmAll(); }
};

std::vector<std::string> Items(const QComboBox& combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo.count(); ++i)
        items.push_back(combo.itemText(i).toStdString());
    return items;
}

} // namespace

TEST_F(RouteCombo, StandardBoxKeepsTheShownTextSelectedOrTyped)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItem("OLD");
    combo.setEditText("simy");
    EXPECT_EQ(GetSystem().FillRouteCombo(&combo, 0, 'Q', false), 1);
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"SIMX", "SIMY"}));
    // The typed "simy" matches SIMY regardless of case, so it becomes a real selection at index 1.
    EXPECT_EQ(combo.currentIndex(), 1);

    combo.setEditText("MYROUTE");
    GetSystem().FillRouteCombo(&combo, 0, 'Q', true);
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"SIMX", "SIMY", "ARCAS"}));
    // No route matches, so the text returns as typed text beside the full list.
    EXPECT_EQ(combo.currentText(), "MYROUTE");

    QComboBox list;
    list.addItem("SIMX");
    list.addItem("GONE");
    list.setCurrentIndex(1);
    GetSystem().FillRouteCombo(&list, 0, 'Q', false);
    // Without an edit line the box cannot show GONE once that item is removed, so nothing is
    // selected.
    EXPECT_EQ(list.currentIndex(), -1);
}

TEST_F(RouteCombo, AdvancedBoxKeepsTheShownText)
{
    QWidget owner;
    auto* box = new CAdvComboBox;
    ASSERT_TRUE(box->Create(CBS_DROPDOWN, CRect(0, 0, 100, 20), &owner, 1249));
    box->SetWindowText("SIMX");
    GetSystem().FillRouteCombo(box, 1, 'Q', false);
    EXPECT_EQ(box->GetCount(), 2);
    EXPECT_EQ(box->GetCurSel(), 0);
    box->SetWindowText("TYPED");
    GetSystem().FillRouteCombo(box, 1, 'Q', false);
    // TYPED is no route: it stays on show with no item selected.
    EXPECT_EQ(box->GetCurSel(), -1);
    EXPECT_EQ(box->GetWindowText(), "TYPED");
}
