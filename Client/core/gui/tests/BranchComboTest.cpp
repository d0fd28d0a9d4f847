/*
 * Checks FillBranchCombo against a store with one open and one closed branch.
 */
#include "BranchCombo.h"

#include "st_Branch.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cstring>

TEST(BranchCombo, ListsOpenBranchesAndSelectsTheGivenOneOrTheBlank)
{
    st_Branch* open = GetBranchOrNew(4);
    std::strcpy(open->BranchCode, "NY");
    std::strcpy(open->BranchName, "New York");
    open->BranchFlags = 1;
    GetBranchOrNew(5)->BranchFlags = 0;

    QComboBox combo;
    combo.addItem("stale");
    EXPECT_EQ(FillBranchCombo(&combo, 4), 1);
    // The blank, In House and branch 4; the stale item is gone and branch 5, with flags 0, is left
    // out.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), "In House");
    EXPECT_EQ(combo.currentText(), "NY:New York");

    FillBranchCombo(&combo, 5);
    EXPECT_EQ(combo.currentText(), " ");
    FreeBranches();
}
