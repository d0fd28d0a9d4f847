/*
 * Exercises the functions behind the alert list: the texts a row shows, the test for items the
 * windows make themselves, and the edits that write an item back. The fixture tests call Start
 * first, put items into the rig's manager with AddItem, then change either the live item or a
 * detached copy. Results are read from the item, from the ALERTn sections of the configuration and
 * from the recorded prompts.
 */
#include "AlertListModel.h"

#include "TriggerRig.h"

#include <gtest/gtest.h>

namespace {

using namespace triggers;

TEST(AlertListModel, ActionTextRunsTheMarksTogether)
{
    struct Case
    {
        int flags;
        const char* text;
    };
    // SND and SPK bring their own leading blank, so kSound with kBeep but no kShowWindow gives "
    // SND SPK", blank included. The last row sets its bits by number, which catches a flag
    // constant that has moved to another bit.
    const Case cases[] = {
        {0, ""},
        {st_Alert::kShowWindow, "MSG"},
        {st_Alert::kSound | st_Alert::kBeep, " SND SPK"},
        // Speech shows nothing; a group action is not an order.
        {st_Alert::kSpeak | st_Alert::kGroupAction, ""},
        {0x10 | 0x20 | 0x40 | 0x80, "MSG SND SPK ORD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlertActionText(c.flags), c.text) << c.flags;
}

class AlertListEdits : public TriggerRig
{
};

TEST_F(AlertListEdits, RowTextsShowTheItem)
{
    Start();
    st_Alert& item = AddItem(3, "XAA", "B510,F", st_Alert::kEnable | st_Alert::kTriggered | 0x10);
    const auto texts = AlertRowTexts(item);
    EXPECT_EQ((std::vector<std::string>(texts.begin(), texts.end())),
              (std::vector<std::string>{"", "item3", "XAA", "Enable", "Yes",
                                        item.GetConditionText(), "MSG"}));
    item.flags = 0;
    EXPECT_EQ(AlertRowTexts(item)[3], "Disable");
    EXPECT_EQ(AlertRowTexts(item)[4], "No");
}

// The condition does not decide: O3501 and K37001 each appear once as true and once as false. The
// name must begin with the prefix, so "x_bsk_tg_" fails although it contains it.
TEST_F(AlertListEdits, OnlyTheItemsTheWindowsMakeAreProtected)
{
    Start();
    struct Case
    {
        const char* name;
        const char* condition;
        bool system;
    };
    // A user's "Order" or "TokenID" item can be edited and deleted like any other.
    const Case cases[] = {{"_bsk_tg_1_11", "K37001", true},
                          {"_WndOrder_Tgr_501", "O3501", true},
                          {"mine", "O3501", false},
                          {"token", "K37001", false},
                          {"x_bsk_tg_", "B510", false}};
    for (const Case& c : cases)
    {
        st_Alert item;
        std::snprintf(item.name, sizeof item.name, "%s", c.name);
        std::snprintf(item.condition, sizeof item.condition, "%s", c.condition);
        EXPECT_EQ(IsSystemAlert(item), c.system) << c.name;
    }
}

// Guards against writing an item that a check pass deleted while its copy was edited; the
// trader is told it went.
TEST_F(AlertListEdits, AnEditedCopyOfADeletedItemSavesNothing)
{
    Start();
    // Taken by value, so the copy outlives the deletion of item 4 below.
    st_Alert copy = AddItem(4, "XAA", "B510", st_Alert::kEnable | st_Alert::kAutoDelete);
    ASSERT_TRUE(alerts->DeleteAlert(4));
    std::snprintf(copy.condition, sizeof copy.condition, "B520");
    EXPECT_FALSE(ApplyEditedAlert(*alerts, copy));
    EXPECT_FALSE(HasSection("ALERT4"));
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"The alert \"item4\" no longer exists: nothing was saved."});
    EXPECT_FALSE(ResetAlert(*alerts, 4));
    EXPECT_FALSE(SetAlertSounding(*alerts, 4, false));
}

TEST_F(AlertListEdits, AnEditedCopyKeepsTheLiveStateBits)
{
    Start();
    st_Alert copy = AddItem(5, "XAA", "B510", st_Alert::kEnable);
    // The item fired while its copy was open.
    alerts->GetAlert(5)->flags |= st_Alert::kSounding;
    // The copy's flags still lack kSounding. Writing them over the item whole would silence an
    // alert that has just fired.
    std::snprintf(copy.condition, sizeof copy.condition, "B520");
    copy.flags |= st_Alert::kShowWindow;
    ASSERT_TRUE(ApplyEditedAlert(*alerts, copy));
    const st_Alert* item = alerts->GetAlert(5);
    EXPECT_STREQ(item->condition, "B520");
    EXPECT_EQ(item->flags & (st_Alert::kSounding | st_Alert::kShowWindow),
              st_Alert::kSounding | st_Alert::kShowWindow);
    st_Alert loaded;
    ASSERT_EQ(loaded.LoadCfg(5), 1);
    EXPECT_STREQ(loaded.condition, "B520");

    ASSERT_TRUE(SetAlertSounding(*alerts, 5, false));
    EXPECT_EQ(alerts->GetAlert(5)->flags & st_Alert::kSounding, 0);
    // The copy comes from item 5, which still exists, so adding it must pick another number or it
    // would overwrite that item.
    const int added = AddNewAlert(*alerts, copy);
    EXPECT_NE(added, 5);
    ASSERT_NE(alerts->GetAlert(added), nullptr);
    EXPECT_TRUE(HasSection("ALERT" + std::to_string(added)));
}

} // namespace
