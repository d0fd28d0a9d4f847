// The alert list in the running program against the simulated broker: opened from the Tools
// menu, an item added through the setting and rule dialogs fires once on the broker's quotes
// with its pop-up and sound; the pop-up silences and edits it and the list deletes it. An
// item's order action is picked and its predefined order edited through the pickers, and the
// trigger items that sending a predefined order makes are listed but not changed here.

#include "AppCommands.h"
#include "AppFixture.h"
#include "CAlertManager.h"
#include "CAlertPopupDlg.h"
#include "CAlertRuleDlg.h"
#include "CAlertSettingDlg.h"
#include "CCfgFile.h"
#include "CGridCtrl.h"
#include "CPdoPrepareDlg.h"
#include "CPerDefOrderManager.h"
#include "CSelOrdBasketDlg.h"
#include "SoundPlayer.h"
#include "wndAlert.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace e2e;

// Drives the alert list through the program's own dialogs and checks the results in the
// configuration, the grid, the sound recorder and the broker's orders. A test calls StartWith,
// stores OpenList's result in list, and only then can AddItem send its command there. Dialogs are
// answered by callbacks registered with prompts beforehand, and a callback registers the answer
// for a nested dialog before it opens that one. Waits go through RunUntil, which keeps the event
// loop running meanwhile.
class AlertListEndToEnd : public AppFixture
{
protected:
    // The recorder is installed before StartWith creates the program, so even the first alert's
    // sound is kept. copy_file without options throws when the target exists, so the program
    // folder must not hold a DefAlert.wav yet.
    AlertListEndToEnd()
    {
        platform::SetSoundPlayer(&sound);
        std::filesystem::copy_file(PELMORA_DEFAULT_ALERT_SOUND,
                                   GetSystem().GetPath(2, "DefAlert.wav"));
    }
    ~AlertListEndToEnd() override
    {
        // The program goes first: app comes from the base class and would otherwise outlive sound,
        // a member of this class that the program plays through.
        app.reset();
        platform::SetSoundPlayer(nullptr);
    }

    void StartWith(const std::string& lines)
    {
        ASSERT_NO_FATAL_FAILURE(StartBroker());
        // The temporary stream closes at the end of this statement, so the lines are on disk
        // before InitInstance. Append mode keeps the settings already there, and binary mode keeps
        // the line endings as given.
        std::ofstream(folder / "Config.cfg", std::ios::binary | std::ios::app) << lines;
        ScriptLogon();
        app = std::make_unique<CPelmoraApp>();
        ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
        ASSERT_TRUE(RunUntil(LoggedOn));
        ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
    }

    // Opens the list from the Tools menu.
    wndAlert* OpenList()
    {
        ChooseAction(app->GetMainFrame()->GetMenu().Find(AppCommands::ID_ALERT));
        wndAlert* opened = nullptr;
        // The result of the wait is carried by opened: it stays null on a timeout, which the
        // caller must check.
        RunUntil([&] {
            const auto open = CWndFrm::GetRegistered(&wndAlert::kClass);
            opened = open.empty() ? nullptr : static_cast<wndAlert*>(open.front());
            return opened != nullptr;
        });
        return opened;
    }

    // Qt's top-level list also holds hidden widgets, so only visible pop-ups count.
    static std::vector<CAlertPopupDlg*> Popups()
    {
        std::vector<CAlertPopupDlg*> popups;
        for (QWidget* widget : QApplication::topLevelWidgets())
        {
            if (auto* popup = dynamic_cast<CAlertPopupDlg*>(widget); popup && popup->isVisible())
                popups.push_back(popup);
        }
        return popups;
    }

    static const char* Cfg(const std::string& section, const char* key)
    {
        return Tovalin_GetCfg()->Get(section.c_str(), key);
    }

    // Matches on the alert id kept as item data in column 0, not on the text. Row 0 is skipped,
    // and -1 means the id is not listed.
    static int RowOf(const CGridCtrl& grid, int id)
    {
        for (int row = 1; row < grid.GetRowCount(); ++row)
        {
            if (grid.GetItemData(row, 0) == id)
                return row;
        }
        return -1;
    }

    // The next rule dialog takes item, operator and value.
    void AnswerRule(const char* item, const char* op, const char* value)
    {
        // Only the pointers are copied, so the strings must live until the dialog opens; the
        // callers pass literals.
        prompts.AnswerModal(IDOK, [=](void* dialog) {
            auto* rule = static_cast<CAlertRuleDlg*>(dialog);
            rule->GetItemList()->setCurrentText(item);
            rule->GetOperatorList()->setCurrentText(op);
            rule->GetValueBox()->setEditText(value);
            rule->OnOK();
        });
    }

    // Adds an item on XAA's bid at or above 0.01 (below any bid of the broker), with the
    // boxes given checked and more done before OK.
    int AddItem(std::initializer_list<int> boxes,
                const std::function<void(CAlertSettingDlg&)>& more)
    {
        // Taken before the command so that a dialog that added nothing can be told from one that
        // did.
        const int before = GetSystem().GetAlertManager()->m_items.GetCount();
        prompts.AnswerModal(IDOK, [=, this](void* dialog) {
            auto* setting = static_cast<CAlertSettingDlg*>(dialog);
            setting->GetEdit(CAlertSettingDlg::IDC_NAME)->setText("bid watch");
            setting->GetEdit(CAlertSettingDlg::IDC_SYMBOL)->setText("XAA");
            // Must come before OnAdd, which opens the rule dialog.
            AnswerRule("L1 BID", ">=", "0.01");
            setting->OnAdd();
            for (int id : boxes)
                setting->GetCheck(id)->setChecked(true);
            // An empty function, passed as {}, would throw if called.
            if (more)
                more(*setting);
            setting->GetButton(IDOK)->click();
        });
        list->OnCommand(wndAlert::ID_ALERT_ADD);
        CAlertManager& alerts = *GetSystem().GetAlertManager();
        // 0 stands for failure, so callers assert an id above 0.
        if (alerts.m_items.GetCount() != before + 1)
            return 0;
        // The highest key is taken for the new item's id, whatever order the list is walked in.
        int newest = 0;
        for (auto* node = alerts.m_items.GetFirst(); node; node = alerts.m_items.GetNext(node))
            newest = std::max(newest, node->key);
        return newest;
    }

    platform::RecordingSoundPlayer sound;
    // Null until the test sets it from OpenList; AddItem dereferences it.
    wndAlert* list = nullptr;
};

// Configuration lines for one enabled buy order priced off the bid. PerDefOrder(2, 200, "3") names
// it "Buy 200", starts its PRICE value with 200 and lists order 3 as its trigger; "0" lists none.
std::string PerDefOrder(int id, int shares, const char* triggers = "0")
{
    char text[400];
    std::snprintf(text, sizeof text,
                  "PDO%d:PDONAME:Buy %d\r\n"
                  "PDO%d:SEC:0,ACC1001,XAA,%d,SIMX,,0\r\n"
                  "PDO%d:PRICE:%d,-2,0,0,65531,0\r\n"
                  "PDO%d:TRIGGERS:%s\r\n",
                  id, shares, id,
                  st_PerDefOrder::kEnabled | st_PerDefOrder::kBuy | st_PerDefOrder::kPriceBid, id,
                  shares, id, triggers);
    return text;
}

} // namespace

TEST_F(AlertListEndToEnd, AnAddedItemFiresOnceWithItsPopUpWhichSilencesAndEditsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartWith(""));
    list = OpenList();
    ASSERT_NE(list, nullptr);
    // A second command brings the open list forward.
    ChooseAction(app->GetMainFrame()->GetMenu().Find(AppCommands::ID_ALERT));
    // The condition never holds, so the loop runs the full 200 ms and a second window would have
    // time to register.
    RunUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(CWndFrm::GetRegistered(&wndAlert::kClass).size(), 1u);

    const int id = AddItem(
        {CAlertSettingDlg::IDC_SHOWWINDOW, CAlertSettingDlg::IDC_SOUND, CAlertSettingDlg::IDC_LOOP},
        {});
    ASSERT_GT(id, 0);
    const std::string section = "ALERT" + std::to_string(id);
    EXPECT_STREQ(Cfg(section, "ALERTNAME"), "bid watch");
    // The value follows the prefix B5 directly: this is 0.01, not a price of 50.01, and the edit
    // to 0.02 below gives B50.02.
    EXPECT_STREQ(Cfg(section, "CONDST"), "B50.01");

    ASSERT_TRUE(RunUntil([] { return !Popups().empty(); }));
    CAlertPopupDlg& popup = *Popups().front();
    // The quote as the pop-up opened, then the condition.
    const std::string text = popup.GetText()->toPlainText().toStdString();
    double bid = 0;
    double ask = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "XAA Bid:%lf Ask:%lf", &bid, &ask), 2) << text;
    EXPECT_GT(bid, 0.01);
    EXPECT_GE(ask, bid);
    EXPECT_NE(text.find("\nL1 BID>=0.01"), std::string::npos) << text;
    Grab(&popup, "-alert-popup");
    ASSERT_TRUE(RunUntil([&] { return !sound.Played().empty(); }));
    EXPECT_EQ(sound.Played().front(), GetSystem().GetPath(2, "DefAlert.wav"));
    // The bid stays above 0.01 all this time, so an item that fired again would show a second
    // pop-up.
    RunUntil([] { return false; }, std::chrono::milliseconds(1500));
    EXPECT_EQ(Popups().size(), 1u);

    // "Sound" silences the item.
    ASSERT_TRUE(popup.GetSoundBox()->isChecked());
    popup.GetSoundBox()->click();
    const int flags = GetSystem().GetAlertManager()->GetAlert(id)->flags;
    EXPECT_EQ(flags & st_Alert::kSounding, 0);
    // The stored flags must equal those in memory, so the click has to be saved as well.
    EXPECT_STREQ(Cfg(section, "SEC"), ("XAA," + std::to_string(flags) + ",0").c_str());

    // "Edit" changes its condition.
    prompts.AnswerModal(IDOK, [this](void* dialog) {
        auto* setting = static_cast<CAlertSettingDlg*>(dialog);
        AnswerRule("L1 BID", ">=", "0.02");
        setting->OnEditRow(1);
        setting->GetButton(IDOK)->click();
    });
    popup.OnEdit();
    EXPECT_STREQ(Cfg(section, "CONDST"), "B50.02");

    // "Delete" in the list removes the row and the section.
    list->Fill();
    const int row = RowOf(*list->GetGrid(), id);
    ASSERT_GT(row, 0);
    // The delete command acts on the focused row.
    list->GetGrid()->SetFocusCell(row, 1);
    list->OnCommand(wndAlert::ID_ALERT_DELETE);
    EXPECT_EQ(RowOf(*list->GetGrid(), id), -1);
    EXPECT_STREQ(Cfg(section, "ALERTNAME"), "");
    Grab(list, "-alert-list");
}

TEST_F(AlertListEndToEnd, TheOrderActionSendsTheEditedOrderAndTriggerItemsAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(
        StartWith(PerDefOrder(1, 100) + PerDefOrder(2, 200, "3") + PerDefOrder(3, 300)));
    list = OpenList();
    ASSERT_NE(list, nullptr);

    const int id = AddItem({CAlertSettingDlg::IDC_ENABLE}, [this](CAlertSettingDlg& setting) {
        prompts.AnswerModal(IDOK, [this](void* dialog) {
            auto* select = static_cast<CSelOrdBasketDlg*>(dialog);
            CGridCtrl& grid = *select->GetGrid();
            for (int row = 1; row < grid.GetRowCount(); ++row)
            {
                if (grid.GetItemData(row, 0) == 1)
                    grid.SetFocusCell(row, 1);
            }
            // Registered inside the basket dialog's callback, before OnEdit opens the prepare
            // dialog.
            prompts.AnswerModal(IDOK, [](void* prepare) {
                auto* p = static_cast<CPdoPrepareDlg*>(prepare);
                p->GetCombo(CPdoPrepareDlg::IDC_SHARES)->setEditText("150");
                p->OnOK();
            });
            select->OnEdit();
            select->OnOK();
        });
        setting.OnChooseAction();
        EXPECT_TRUE(setting.GetCheck(CAlertSettingDlg::IDC_AUTOSEND)->isChecked());
        // The name is the stored PDONAME text, so it still says 100 after the shares became 150.
        EXPECT_EQ(setting.GetActionName()->text(), "Buy 100");
    });
    ASSERT_GT(id, 0);
    // "PDO1" rewritten with the new shares.
    EXPECT_EQ(std::string(Cfg("PDO1", "PRICE")).rfind("150,", 0), 0u) << Cfg("PDO1", "PRICE");
    EXPECT_EQ(GetSystem().GetPerDefOrderManager()->GetOrder(1)->shares, 150);
    // The item fires on the next quotes, as any bid is above 0.01, and must send the edited 150
    // shares.
    ASSERT_TRUE(RunUntil([&] { return !NewOrders().empty(); }));
    EXPECT_EQ(NewOrders()[0].qty, 150);
    EXPECT_EQ(NewOrders()[0].symbol, "XAA");

    // Sending an order with a trigger files a trigger item, listed but not changed here.
    st_PerDefOrder second = *GetSystem().GetPerDefOrderManager()->GetOrder(2);
    std::string error;
    ASSERT_EQ(second.Execute(error), 1) << error;
    int triggerId = 0;
    ASSERT_TRUE(RunUntil([&] {
        CAlertManager& alerts = *GetSystem().GetAlertManager();
        for (auto* node = alerts.m_items.GetFirst(); node; node = alerts.m_items.GetNext(node))
        {
            // The 2 in the prefix is the id of the predefined order that was sent, not of its
            // trigger, order 3.
            if (std::string(node->value->name).starts_with("_bsk_tg_2_"))
                triggerId = node->key;
        }
        return triggerId != 0;
    }));
    list->Fill();
    const int row = RowOf(*list->GetGrid(), triggerId);
    ASSERT_GT(row, 0);
    list->GetGrid()->SetFocusCell(row, 1);
    // Earlier messages are dropped so that the exact comparison below sees just the two refusals,
    // in command order.
    prompts.Clear();
    list->OnCommand(wndAlert::ID_ALERT_EDIT);
    list->OnCommand(wndAlert::ID_ALERT_DELETE);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{
                  "Modify System Generated Triggers from Order Window/Basket Window please!",
                  "Delete System Generated Triggers from Order Window please!"}));
    // A refused delete must leave the item in the manager.
    EXPECT_NE(GetSystem().GetAlertManager()->GetAlert(triggerId), nullptr);
}
