/*
 * Checks the saved settings and the button clicks of real bars docked in a main window. Bars makes
 * two bars with different buttons and dock sides and marks that as their default. SaveBoth and
 * LoadBoth must go through the bars in the same order, since nothing in a block names its bar. The
 * settings tests save an edited pair and load it, whole, damaged or cut, into a fresh one; the
 * button tests watch when the handler runs.
 */
#include "CToolBarEx.h"

#include "MenuTesting.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const std::vector<ToolBarButton> kDefault = {{1, "One", ""}, {0, "", ""}, {2, "Two", ""}};

// The frame is declared first and so destroyed last: the bars leave its list of children before it
// goes, and it never deletes them as children of its own.
struct Bars
{
    QMainWindow frame;
    CToolBarEx first;
    CToolBarEx second;

    Bars()
    {
        first.CreateEx(&frame, 59400);
        second.CreateEx(&frame, 59399);
        first.LoadToolBar(kDefault);
        second.LoadToolBar({{3, "Three", ""}});
        frame.addToolBar(Qt::TopToolBarArea, &first);
        frame.addToolBar(Qt::LeftToolBarArea, &second);
        // Marked only after docking, because the default holds the dock area too.
        first.MarkDefaultState();
        second.MarkDefaultState();
    }
};

std::string SaveBoth(const Bars& bars)
{
    std::string bytes;
    bars.first.SaveSetting(bytes);
    bars.second.SaveSetting(bytes);
    return bytes;
}

// Reads both blocks the way the frame does: skip the lead bytes, then the bar's settings.
bool LoadBoth(Bars& bars, const std::string& bytes)
{
    platform::LeReader in(bytes.data(), bytes.size());
    bool ok = true;
    for (CToolBarEx* bar : {&bars.first, &bars.second})
    {
        in.Skip(CToolBarEx::kSettingLead);
        // LoadSetting stands before ok, so the second bar is still read when the first has failed.
        ok = bar->LoadSetting(in) && ok;
    }
    return ok;
}

} // namespace

TEST(ToolBarSettings, RoundTripLayoutButtonsAndScriptsAtOneFilePosition)
{
    Bars edited;
    edited.first.LoadToolBar({{2, "Two", ""}, {0, "Run", "NewWindow Montage"}});
    edited.frame.addToolBar(Qt::BottomToolBarArea, &edited.first);
    edited.second.hide();
    std::string bytes = SaveBoth(edited);

    Bars loaded;
    ASSERT_TRUE(LoadBoth(loaded, bytes));
    EXPECT_EQ(loaded.first.GetButtons(), edited.first.GetButtons());
    EXPECT_EQ(loaded.frame.toolBarArea(&loaded.first), Qt::BottomToolBarArea);
    EXPECT_TRUE(loaded.second.isHidden());
    // Saving again must give the same bytes, which also covers what is not compared one by one
    // above.
    EXPECT_EQ(SaveBoth(loaded), bytes);

    loaded.first.RestoreDefaultState();
    EXPECT_EQ(loaded.first.GetButtons(), kDefault);
    EXPECT_EQ(loaded.frame.toolBarArea(&loaded.first), Qt::TopToolBarArea);
}

TEST(ToolBarSettings, DamagedBlockLeavesItsBarAndStillReadsTheNext)
{
    Bars edited;
    edited.first.LoadToolBar({{7, "Seven", ""}});
    edited.second.LoadToolBar({{8, "Eight", ""}});
    std::string bytes = SaveBoth(edited);
    // The first block's button count (after lead 8, length 4, visible 1, area 4).
    bytes[17] = '\x7f';
    // The count fills bytes 17 to 20, as 8 + 4 + 1 + 4 = 17. With 0x7f at both ends it is far
    // above the 512 buttons LoadSetting takes.
    bytes[20] = '\x7f';

    Bars loaded;
    EXPECT_FALSE(LoadBoth(loaded, bytes));
    EXPECT_EQ(loaded.first.GetButtons(), kDefault);
    EXPECT_EQ(loaded.second.GetButtons(), edited.second.GetButtons());
}

TEST(ToolBarSettings, TruncatedInputLeavesTheBarsAsTheyWere)
{
    Bars edited;
    edited.first.LoadToolBar({{7, "Seven", ""}});
    std::string bytes = SaveBoth(edited);
    std::string first;
    edited.first.SaveSetting(first);
    // Cuts 0 and 5 end inside the lead bytes, 12 right after the length, 20 one byte before the
    // end of the button count, and the last one byte before the block's end. From 12 on the length
    // can be read but promises more than is left.
    for (size_t cut : {size_t{0}, size_t{5}, size_t{12}, size_t{20}, first.size() - 1})
    {
        Bars loaded;
        EXPECT_FALSE(LoadBoth(loaded, bytes.substr(0, cut))) << cut;
        EXPECT_EQ(loaded.first.GetButtons(), kDefault) << cut;
    }
}

TEST(ToolBarButtons, CommandButtonsReachTheHandler)
{
    Bars bars;
    int pressed = 0;
    bars.first.SetCommandHandler([&](int id) { pressed = id; });
    // Index 2, because the separator is an action too and sits at 1.
    ChooseAction(bars.first.actions().at(2));
    EXPECT_EQ(pressed, 2);
}

// Guards a freed button: a command that rebuilt its own bar and then ran a modal dialog freed
// the clicked button under its mouse release.
TEST(ToolBarButtons, ACommandThatRebuildsTheBarRunsAfterTheClick)
{
    // Both flags are declared before bars, so they outlive it: the destroyed handler below writes
    // to them even when the button goes only with the bars.
    bool clicking = true;
    bool freedInClick = false;
    Bars bars;
    bars.frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bars.frame));
    int runs = 0;
    bars.first.SetCommandHandler([&](int) {
        ++runs;
        bars.first.LoadToolBar(kDefault);
        QDialog dialog(&bars.frame);
        // The timer fires inside exec, so the dialog closes by itself.
        QTimer::singleShot(0, &dialog, &QDialog::accept);
        dialog.exec();
    });
    QPointer<QWidget> button = bars.first.widgetForAction(bars.first.actions().at(0));
    ASSERT_NE(button, nullptr);
    QObject::connect(button, &QObject::destroyed, [&] { freedInClick = clicking; });
    QTest::mouseClick(button, Qt::LeftButton);
    clicking = false;
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 5000));
    EXPECT_FALSE(freedInClick);
}
