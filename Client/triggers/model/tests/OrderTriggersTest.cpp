/*
 * Checks the triggers that can be hung on an open order: adding, listing, editing and removing
 * them, with order 504 as the target. The tests put groups and predefined orders into the rig's
 * manager, call OrderTriggers or build a TriggerMenu, and compare the set in memory, the saved
 * config, the alerts and the prompts. A trigger and its alert share one slot of the set, so adding
 * and removing have to keep both in step. Two event listeners count the notifications raised on
 * the way.
 */
#include "OrderTriggers.h"

#include "EventBuses.h"
#include "PerDefOrderSending.h"
#include "TriggerMenu.h"
#include "TriggerRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The trigger rig's managers; order 504 (XAA, partly filled) is open.
class OrderTriggerRig : public TriggerRig
{
protected:
    OrderTriggerRig()
    {
        // Start runs before the listeners are registered, so whatever it raises stays out of both
        // counters.
        Start();
        AddEventListener(EvTriggerSet, this, &OrderTriggerRig::Count);
        AddEventListener(EvPerDefOrder, this, &OrderTriggerRig::Count);
    }
    // The listeners carry this object as their context, so both have to go before it is destroyed;
    // each removal repeats the channel, context and callback of its registration.
    ~OrderTriggerRig() override
    {
        RemoveEventListener(EvTriggerSet, this, &OrderTriggerRig::Count);
        RemoveEventListener(EvPerDefOrder, this, &OrderTriggerRig::Count);
    }
    // Static, so the rig comes back through context. A channel other than EvTriggerSet counts as
    // predefined; a third listener would need its own branch.
    static int Count(int channel, void* context, void*, int)
    {
        auto* rig = static_cast<OrderTriggerRig*>(context);
        ++(channel == EvTriggerSet ? rig->sets : rig->predefined);
        return 0;
    }
    // Puts the group straight into the manager without saving it to the config.
    void AddGroup(int id)
    {
        auto* group = new st_PerDefOrderGroup;
        group->id = id;
        std::snprintf(group->name, sizeof group->name, "grp%d", id);
        orders->m_groups.Add(id, group);
    }
    st_TriggerSet* Set(int id)
    {
        auto* node = GetSystem().GetTriggerSets().Find(id);
        return node ? node->value : nullptr;
    }
    // Writes a used slot as index:trigger/isGroup/alertId, so order 8 with alert 5 in slot 1 gives
    // "1:8/0/5 ". A slot is skipped only when trigger and alert id are both zero, so an alert id
    // left behind in a cleared slot shows up as a difference.
    static std::string Slots(const st_TriggerSet& set)
    {
        std::string text;
        for (int i = 0; i < st_TriggerSet::kSlots; ++i)
        {
            if (set.triggers[i] || set.alertIds[i])
                text += std::to_string(i) + ":" + std::to_string(set.triggers[i]) + "/" +
                        std::to_string(set.isGroup[i]) + "/" + std::to_string(set.alertIds[i]) +
                        " ";
        }
        return text;
    }

    int sets = 0;
    int predefined = 0;
};

struct MenuCase
{
    const char* name;
    int groups;
    int singles;
    const char* expected; // baskets, singles, "Not Shown Here" at the top, last single's command
};

class TriggerMenuSize : public OrderTriggerRig, public ::testing::WithParamInterface<MenuCase>
{
};

// Baskets stop at 20, and singles follow until both lists together hold 21: 5 groups and 20 orders
// give 5 + 16. Commands count on across both lists from kAddBase + 1, so the tenth entry has 33033
// and the twenty-first 33044.
TEST_P(TriggerMenuSize, ListsGroupsFirstAndAtMostTwentyPositions)
{
    for (int i = 1; i <= GetParam().groups; ++i)
        AddGroup(i);
    for (int i = 1; i <= GetParam().singles; ++i)
        AddOrder(i);
    TriggerMenu menu;
    menu.Build(504);
    char text[80];
    std::snprintf(text, sizeof text, "b%zu s%zu top%d last%d", menu.addBasket.size(),
                  menu.addSingle.size(), menu.notShownAtTop,
                  menu.addSingle.empty() ? 0 : menu.addSingle.back().command);
    EXPECT_EQ(text, std::string(GetParam().expected));
    if (GetParam().groups > 0)
    {
        EXPECT_EQ(menu.addBasket[0].command, TriggerMenu::kAddBase + 1);
        ASSERT_NE(menu.Find(TriggerMenu::kAddBase + 1), nullptr);
        EXPECT_EQ(menu.Find(TriggerMenu::kAddBase + 1)->isGroup, 1);
    }
    EXPECT_EQ(menu.Find(TriggerMenu::kNotShown), nullptr);
}

const MenuCase kMenuCases[] = {
    {"Empty", 0, 0, "b0 s0 top0 last0"},
    {"FiveAndFive", 5, 5, "b5 s5 top0 last33033"},
    {"TwentyBaskets", 20, 0, "b20 s0 top0 last0"},
    {"TwentyBasketsAndAnOrder", 20, 1, "b20 s1 top0 last33044"},
    {"TwentyOneBaskets", 21, 0, "b20 s0 top1 last0"},
    {"TwentyFiveOfEach", 25, 25, "b20 s0 top1 last0"},
    {"FiveAndTwenty", 5, 20, "b5 s16 top0 last33044"},
    {"TwentyFiveOrders", 0, 25, "b0 s21 top0 last33044"},
};

INSTANTIATE_TEST_SUITE_P(Menus, TriggerMenuSize, ::testing::ValuesIn(kMenuCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(OrderTriggerRig, AddFilesAnArmedAlertAndTheSetUnderTheOrderId)
{
    AddGroup(3);
    AddOrder(8);
    const int first = OrderTriggers::Add(504, 3, 1, false);
    const int second = OrderTriggers::Add(504, 8, 0, false);
    const int created = OrderTriggers::Add(504, 8, 0, true);

    const st_Alert* group = alerts->GetAlert(first);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(std::string(group->name), "_WndOrder_Tgr_" + std::to_string(first));
    EXPECT_STREQ(group->condition, "O3504");
    EXPECT_STREQ(group->symbol, "XAA");
    // Group and single order share 0x40003; the group adds 0x400, the single order 0x80.
    EXPECT_EQ(group->flags, 0x40403);
    EXPECT_EQ(group->actionId, 3);
    EXPECT_EQ(group->isGroup, 1);
    EXPECT_EQ(alerts->GetAlert(second)->flags, 0x40083);
    EXPECT_EQ(alerts->GetAlert(created)->flags, 0x40083);
    EXPECT_TRUE(HasSection("ALERT" + std::to_string(first)));

    ASSERT_NE(Set(504), nullptr);
    const std::string expected = "0:3/1/" + std::to_string(first) + " 1:8/0/" +
                                 std::to_string(second) + " 2:8/0/" + std::to_string(created) + " ";
    EXPECT_EQ(Slots(*Set(504)), expected);
    // A fresh set read from the config shows that Add saved the slots and did not just change them
    // in memory.
    st_TriggerSet saved;
    saved.LoadCfg(504);
    EXPECT_EQ(Slots(saved), expected);
    // Three Adds give three set events, but the predefined order channel fires once in the whole
    // test, where just one Add passes true.
    EXPECT_EQ(sets, 3);
    EXPECT_EQ(predefined, 1);
    EXPECT_EQ(Set(504)->GetTriggerNames(), "grp3,pdo8,pdo8,");

    EXPECT_EQ(OrderTriggers::Add(999, 8, 0, false), 0); // no such order
}

// Regression: a removed trigger stayed in the saved set (and came back after a restart), and
// its slot kept the deleted alert's id.
TEST_F(OrderTriggerRig, RemoveSavesTheSetAndLetsGoOfTheAlert)
{
    AddOrder(8);
    AddOrder(9);
    const int first = OrderTriggers::Add(504, 8, 0, false);
    const int second = OrderTriggers::Add(504, 9, 0, false);
    // Drops the events of the two Adds, so the count below belongs to Remove alone.
    sets = 0;

    OrderTriggers::Remove(504, 0);
    EXPECT_EQ(alerts->GetAlert(first), nullptr);
    EXPECT_FALSE(HasSection("ALERT" + std::to_string(first)));
    // The second trigger stays in slot 1: removing does not shift later slots down.
    const std::string left = "1:9/0/" + std::to_string(second) + " ";
    EXPECT_EQ(Slots(*Set(504)), left);
    st_TriggerSet saved;
    saved.LoadCfg(504);
    EXPECT_EQ(Slots(saved), left);
    EXPECT_EQ(sets, 1);

    OrderTriggers::Remove(504, 1);
    // Once the last trigger goes, so does the config section, yet the set object stays in the
    // manager, which the dereference below relies on.
    EXPECT_FALSE(HasSection("TriggerSet504"));
    EXPECT_EQ(alerts->m_items.GetCount(), 0);
    EXPECT_EQ(Slots(*Set(504)), "");
}

TEST_F(OrderTriggerRig, EditReachesOnlyAPredefinedOrderThatStillExists)
{
    AddGroup(3);
    AddOrder(8);
    AddOrder(9);
    OrderTriggers::Add(504, 3, 1, false);
    OrderTriggers::Add(504, 8, 0, false);
    OrderTriggers::Add(504, 9, 0, false);
    DeletePerDefOrder(*orders, 9);
    // 0 means nothing to edit: slot 0 holds a group, slot 2 an order deleted since, slot 5
    // nothing.
    EXPECT_EQ(OrderTriggers::EditTarget(504, 0), 0);
    EXPECT_EQ(OrderTriggers::EditTarget(504, 1), 8);
    EXPECT_EQ(OrderTriggers::EditTarget(504, 2), 0);
    EXPECT_EQ(OrderTriggers::EditTarget(504, 5), 0);

    TriggerMenu menu;
    menu.Build(504);
    // The trigger whose order is gone is still listed, so its slot can be freed from the menu.
    ASSERT_EQ(menu.remove.size(), 3u);
    EXPECT_EQ(menu.remove[0].text, "grp3");
    // Edit commands count from slot 0, while the add commands start at kAddBase + 1.
    EXPECT_EQ(menu.edit[1].command, TriggerMenu::kEditBase + 1);
    EXPECT_EQ(menu.remove[1].text, "pdo8---XAA,BUY,LIMIT,100,ACC2001 w/ trg: ");
}

// Guards against an eleventh trigger that made, saved and armed an item in no slot: nothing
// could remove it, yet it fired on the fill.
TEST_F(OrderTriggerRig, AFullSetRefusesAnotherTriggerBeforeMakingAnything)
{
    AddOrder(8);
    for (int i = 0; i < st_TriggerSet::kSlots; ++i)
        ASSERT_NE(OrderTriggers::Add(504, 8, 0, false), 0);
    // Taken before the eleventh Add, so an equal count afterwards shows that no alert was left
    // behind.
    const int items = alerts->m_items.GetCount();
    prompts.Clear();

    EXPECT_EQ(OrderTriggers::Add(504, 8, 0, false), 0);
    EXPECT_EQ(alerts->m_items.GetCount(), items);
    EXPECT_EQ(Set(504)->CountTriggers(), st_TriggerSet::kSlots);
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Records()[0].text, OrderTriggers::kLimitText);

    // The menu of a full set offers nothing to add; its slots can still be removed.
    TriggerMenu menu;
    menu.Build(504);
    EXPECT_FALSE(menu.canAdd);
    EXPECT_TRUE(menu.addBasket.empty() && menu.addSingle.empty());
    EXPECT_EQ(menu.Find(TriggerMenu::kAddBase + 1), nullptr);
    EXPECT_EQ(menu.remove.size(), 10u);
    OrderTriggers::Remove(504, 0);
    // The freed slot shows after another Build; one free slot is enough to offer order 8 again.
    menu.Build(504);
    EXPECT_TRUE(menu.canAdd);
    EXPECT_EQ(menu.addSingle.size(), 1u);
}

} // namespace
