#include "CSystem.h"

#include "CCfgFile.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(WindowPlacement, SavedPlacementLoadsInsideASmallerParentKeepingItsSize)
{
    Tovalin_GetCfg()->RmAll();
    CSystem system;
    QWidget parent;
    parent.resize(800, 600);
    QWidget child(&parent);
    child.setGeometry(500, 400, 200, 100);
    ASSERT_EQ(system.SaveWindowPos("frmTest", &child), 1);
    EXPECT_STREQ(system.ReadCfgStr("frmTest", "WindowPos"), "500,700,400,500,");

    QWidget smallParent;
    smallParent.resize(600, 450);
    QWidget restored(&smallParent);
    ASSERT_EQ(system.LoadWindowPos("frmTest", &restored), 1);
    EXPECT_EQ(restored.geometry(), QRect(400, 350, 200, 100));

    system.WriteCfgStr("frmTest", "WindowPos", "5,5,1,1,");
    restored.setGeometry(1, 2, 3, 4);
    EXPECT_EQ(system.LoadWindowPos("frmTest", &restored), 0);
    EXPECT_EQ(restored.geometry(), QRect(1, 2, 3, 4));
    Tovalin_GetCfg()->RmAll();
}
