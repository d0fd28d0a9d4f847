#include "CAlertManager.h"
#include "EventBuses.h"
#include "Folders.h"
#include "SystemFixture.h"
#include "st_TriggerSet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A system started on an empty configuration folder, so that the alert manager exists.
class TriggerSets : public SystemFixture
{
protected:
    TriggerSets()
    {
        platform::MakeFolders(temp.Path() + "cfg");
        system.LoadSettings((temp.Path() + "cfg").c_str());
        AddEventListener(EvTriggerSet, this, &TriggerSets::Count);
    }
    ~TriggerSets() override
    {
        RemoveEventListener(EvTriggerSet, this, &TriggerSets::Count);
        system.ShutDown();
    }
    static int Count(int, void* context, void*, int)
    {
        ++static_cast<TriggerSets*>(context)->fired;
        return 0;
    }
    // A saved set under id with one saved alert per trigger.
    void SaveSet(int id, std::initializer_list<int> alertIds)
    {
        st_TriggerSet set;
        set.id = id;
        int trigger = 100;
        for (int alertId : alertIds)
        {
            st_Alert alert;
            alert.id = alertId;
            std::snprintf(alert.name, sizeof alert.name, "_bsk_tg_1_%d", trigger);
            alert.SaveCfg();
            set.AddTrigger(trigger++, 0, alertId);
        }
        set.SaveCfg();
    }
    bool HasSection(const std::string& id)
    {
        return *system.ReadCfgStr(id.c_str(), "AlertIDs") ||
               *system.ReadCfgStr(id.c_str(), "ALERTNAME");
    }

    int fired = 0;
};

TEST_F(TriggerSets, SaveAndLoadKeepEverySlotEvenWithLargeIds)
{
    st_TriggerSet set;
    set.id = 7;
    for (int i = 0; i < 10; ++i)
        set.AddTrigger(1000000 + i, i % 2, 2000000 + i);
    set.AddTrigger(5, 0, 5); // an eleventh is refused
    set.SaveCfg();

    st_TriggerSet loaded;
    loaded.LoadCfg(7);
    EXPECT_EQ(loaded.id, 7);
    EXPECT_EQ(loaded.CountTriggers(), 10);
    EXPECT_EQ(loaded.alertIds[9], 2000009);
    EXPECT_EQ(loaded.triggers[9], 1000009);
    EXPECT_EQ(loaded.isGroup[9], 1);

    loaded.DeleteCfg();
    EXPECT_STREQ(system.ReadCfgStr("TriggerSet7", "TRIGGERS"), "");
}

TEST_F(TriggerSets, RemovingASetDeletesItsAlertsAndSectionsAndFiresOnce)
{
    SaveSet(7, {11, 12});
    CAlertManager* alerts = system.GetAlertManager();
    alerts->LoadAll();
    ASSERT_NE(alerts->GetAlert(11), nullptr);
    auto* set = new st_TriggerSet;
    set->LoadCfg(7);
    system.GetTriggerSets().Add(7, set);

    EXPECT_EQ(system.RemoveTriggerSet(0), 0);
    EXPECT_EQ(system.RemoveTriggerSet(8), 0);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(system.RemoveTriggerSet(7), 1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(system.GetTriggerSets().Find(7), nullptr);
    EXPECT_EQ(alerts->GetAlert(11), nullptr);
    EXPECT_EQ(alerts->GetAlert(12), nullptr);
    EXPECT_FALSE(HasSection("ALERT11"));
    EXPECT_FALSE(HasSection("TriggerSet7"));
}

} // namespace
