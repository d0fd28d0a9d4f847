/*
 * Checks that a saved window placement can be loaded into a smaller parent, and that the account
 * box lists just the accounts a trader can use. The tests work on program-wide state, the
 * configuration and the account and access stores, and empty what they filled at the end.
 */
#include "CCfgFile.h"
#include "CSystem.h"
#include "st_AccAccess.h"
#include "st_Account.h"

#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>

TEST(WindowPlacement, SavedPlacementLoadsInsideASmallerParentKeepingItsSize)
{
    Tovalin_GetCfg()->RmAll();
    CSystem system;
    QWidget parent;
    parent.resize(800, 600);
    QWidget child(&parent);
    child.setGeometry(500, 400, 200, 100);
    ASSERT_EQ(system.SaveWindowPos("frmTest", &child), 1);
    // The text runs left, right, top, bottom: 500 + 200 = 700 and 400 + 100 = 500.
    EXPECT_STREQ(system.ReadCfgStr("frmTest", "WindowPos"), "500,700,400,500,");

    QWidget smallParent;
    smallParent.resize(600, 450);
    QWidget restored(&smallParent);
    ASSERT_EQ(system.LoadWindowPos("frmTest", &restored), 1);
    // The child is moved, not shrunk: 600 - 200 = 400 and 450 - 100 = 350.
    EXPECT_EQ(restored.geometry(), QRect(400, 350, 200, 100));

    // Left equals right and top equals bottom, an empty area that must be refused without touching
    // the geometry set next.
    system.WriteCfgStr("frmTest", "WindowPos", "5,5,1,1,");
    restored.setGeometry(1, 2, 3, 4);
    EXPECT_EQ(system.LoadWindowPos("frmTest", &restored), 0);
    EXPECT_EQ(restored.geometry(), QRect(1, 2, 3, 4));
    Tovalin_GetCfg()->RmAll();
}

TEST(AccountCombo, ListsTheTradersUsableAccountsByNameAndSelectsTheGivenOne)
{
    auto account = [](std::int32_t id, const char* name, std::int32_t flags) {
        auto* a = new st_Account{};
        a->AccountId = id;
        std::strcpy(a->AccName, name);
        a->AccFlags = flags;
        AccountStore.Add(id, a);
    };
    auto access = [](std::int32_t trader, std::int32_t id) {
        st_AccAccess entry{};
        entry.TraderId = trader;
        entry.AccountId = id;
        AddAccAccess(entry);
    };
    account(1, "ZED", 1);
    account(2, "ALPHA", 1);
    account(3, "GONE", 3); // deleted
    account(4, "OTHER", 1);
    access(7, 1);
    access(7, 2);
    access(7, 3);
    access(7, 9); // no such account
    access(8, 4);

    CSystem system;
    QComboBox combo;
    combo.addItem("stale");
    EXPECT_EQ(system.FillAccountCombo(&combo, 7, 1), 1);
    // Of trader 7's four entries, 3 is deleted and 9 has no account, which leaves 1 and 2.
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "ALPHA");
    EXPECT_EQ(combo.itemData(0).toInt(), 2);
    EXPECT_EQ(combo.currentText(), "ZED");

    // Account 4 exists, but trader 7 has no entry for it, so nothing may stay selected.
    system.FillAccountCombo(&combo, 7, 4);
    EXPECT_EQ(combo.currentIndex(), -1);
    system.FillAccountCombo(&combo, 8, 4);
    EXPECT_EQ(combo.currentText(), "OTHER");
    FreeAccAccess();
    FreeAccountObjects();
}
