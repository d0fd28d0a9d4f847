// The hotkey configuration window in the running program: the menu and the "Hotkey" command
// open one window, keys pressed on the KEY column bind rows, and OK writes the hotkey file,
// makes it the configured one and puts its keys to work at once.
#include "AppFixture.h"
#include "CAdvComboBox.h"
#include "CGridCtrl.h"
#include "CHotKeyMap.h"
#include "COrderScriptDlg.h"
#include "CScriptEdit.h"
#include "CScriptWizardDlg.h"
#include "CStepKeyDlg.h"
#include "CTradePanel.h"
#include "TradePanelIds.h"
#include "WireReader.h"
#include "frmHotkeyCfg.h"
#include "frmTrade.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <fstream>
#include <sstream>

namespace {

using namespace e2e;

// Runs the hotkey configuration window in the whole program and checks what it leaves behind. A
// test writes hotkey.htk into the fixture's folder before StartAndLogOn, because the program reads
// its keys while starting. It then opens the window through the menu command, works the dialog by
// control id, and ends with OK or Cancel. The results are read back from the saved file, the key
// store or the configuration, and three tests go on to press the new keys in a montage. Modal
// dialogs are answered by callbacks set on prompts before the click that opens them.
class HotkeyConfigEndToEnd : public AppFixture
{
protected:
    CHotKeyCfgDlg& OpenConfig()
    {
        // The ASSERT_ macros need a function that returns void, so the checks here are EXPECT_.
        // The dialog belongs to the window that is open now: after OK or Cancel has closed it,
        // call this again for a new reference.
        EXPECT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_HOT_KEY));
        frmHotkeyCfg* wnd = frmHotkeyCfg::GetOpen();
        EXPECT_NE(wnd, nullptr);
        return *wnd->GetDialog();
    }

    static void Click(CHotKeyCfgDlg& dlg, int id)
    {
        // Each button's object name is its control id in decimal. click() runs the handler before
        // it returns, so an answer for a dialog the button opens must be set beforehand.
        dlg.findChild<QAbstractButton*>(QString::number(id))->click();
    }

    // Focus on the KEY cell of row, then the key.
    static void PressOnKey(CHotKeyCfgDlg& dlg, int row, Qt::Key key,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Grid row 0 is the heading, so grid row n is GetRows()[n - 1].
        dlg.GetList()->SetFocusCell(row, CHotKeyCfgDlg::kKeyCol);
        QTest::keyClick(dlg.GetList(), key, modifiers);
    }

    std::string ReadText(const std::string& name) const
    {
        // Binary mode keeps the CR LF pairs, which the tests compare byte by byte. A file that
        // can't be opened gives an empty string.
        std::ifstream in(folder / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

} // namespace

TEST_F(HotkeyConfigEndToEnd, MenuAndCommandOpenOneWindowThatBindsKeysAndSavesTheFile)
{
    {
        // The inner braces close the stream, so the entry is on disk before the program starts. An
        // entry is key, name and script, parted by colons.
        std::ofstream keys(folder / "hotkey.htk", std::ios::binary);
        keys << "F8:Old buy:SHARE=100;BUY\r\n";
    }
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CHotKeyCfgDlg& dlg = OpenConfig();
    frmHotkeyCfg* wnd = frmHotkeyCfg::GetOpen();
    EXPECT_TRUE(wnd->IsPoppedOut());
    EXPECT_EQ(wnd->windowTitle().toStdString(), "Hotkey Configuration");
    EXPECT_EQ(dlg.findChild<QLineEdit*>("1102")->text().toStdString(), "hotkey.htk");
    ASSERT_EQ(dlg.GetRows().size(), 1u);
    EXPECT_EQ(dlg.GetRows()[0].name, "Old buy");
    EXPECT_EQ(dlg.GetRows()[0].key, "F8");

    // Asking again, by menu or by script, shows the same window.
    EXPECT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_HOT_KEY));
    EXPECT_EQ(CommandRegistry::Get().RunScript("Hotkey", app->GetMainFrame()), 1);
    EXPECT_EQ(CWndFrm::GetRegistered("frmHotkeyCfg").size(), 1u);
    EXPECT_EQ(frmHotkeyCfg::GetOpen(), wnd);
    // With the window already open, the map's own way of making one gives null instead of a second
    // window.
    EXPECT_EQ(GetSystem().GetHotKeyMap().CreateHotKeyWnd(), nullptr);

    Click(dlg, CHotKeyCfgDlg::kAddId);
    // The heading, "Old buy" and the new row. The new row is there although this test sets no
    // answer for the builder that Add opens.
    ASSERT_EQ(dlg.GetList()->GetRowCount(), 3);
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* bound; // what the new row's KEY cell shows after the press
    };
    prompts.Clear();
    // The order of the cases matters: all are pressed on the same row, and a refused key leaves
    // the earlier binding. B and F13 therefore still expect the Ctrl+Shift+F5 of the first case.
    const Case cases[] = {
        {Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+F5"},
        {Qt::Key_B, Qt::NoModifier, "Ctrl+Shift+F5"},   // a bare letter is no hotkey
        {Qt::Key_F13, Qt::NoModifier, "Ctrl+Shift+F5"}, // nor F13
        {Qt::Key_7, Qt::KeypadModifier, "NumPad7"},
        {Qt::Key_Semicolon, Qt::NoModifier, ";"},
        {Qt::Key_Tab, Qt::NoModifier, "TAB"},
    };
    for (const Case& c : cases)
    {
        PressOnKey(dlg, 2, c.key, c.modifiers);
        EXPECT_EQ(dlg.GetList()->GetItemText(2, CHotKeyCfgDlg::kKeyCol), c.bound) << c.bound;
    }
    // Keys that can't be hotkeys are ignored without a message; only a key already in use, below,
    // brings one.
    EXPECT_TRUE(prompts.Texts().empty());
    // A used key is refused, the row's own included.
    for (int row : {2, 1})
    {
        prompts.Clear();
        // The press always goes to row 2; the loop variable tells whose key is tried: TAB is row
        // 2's own, F8 belongs to "Old buy" in row 1.
        PressOnKey(dlg, 2, row == 2 ? Qt::Key_Tab : Qt::Key_F8);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{CHotKeyCfgDlg::kUsedText});
    }
    EXPECT_EQ(dlg.GetList()->GetItemText(2, CHotKeyCfgDlg::kKeyCol), "TAB");
    PressOnKey(dlg, 2, Qt::Key_F6, Qt::ControlModifier);
    dlg.GetList()->SetItemText(2, CHotKeyCfgDlg::kNameCol, "New buy");
    dlg.GetList()->SetItemText(2, CHotKeyCfgDlg::kScriptCol,
                               "SHARE=300;PRICE=BID-1;ROUTE=SIMX;BUY");
    Grab(wnd, "-hotkeycfg");

    // OK saves under the name in this edit, not the name the keys were loaded from, so the
    // configured file must change with it.
    dlg.findChild<QLineEdit*>("1102")->setText("mine.htk");
    Click(dlg, CHotKeyCfgDlg::kOkId);
    // The window may go later than the click, hence the wait. Neither wnd nor dlg may be used from
    // here on.
    ASSERT_TRUE(RunUntil([] { return frmHotkeyCfg::GetOpen() == nullptr; }));
    EXPECT_EQ(
        ReadText("mine.htk"),
        "F8:Old buy:SHARE=100;BUY\r\nCtrl+F6:New buy:SHARE=300;PRICE=BID-1;ROUTE=SIMX;BUY\r\n");
    EXPECT_STREQ(CCfgFile::GetCfg()->Get("HOTKEY", "FILE"), "mine.htk");

    // The new key trades at once, without a reload.
    EXPECT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_MONTAGE));
    auto* montage = static_cast<frmTrade*>(CWndFrm::GetRegistered("frmTrade").back());
    CTradePanel& panel = *montage->GetTradePanel();
    panel.SetCheck(tradepanel::kIdLockAccount, true);
    montage->SetSymbol("XAA");
    // The script prices from BID and names SIMX, so the key has to wait for both the quote and the
    // route.
    ASSERT_TRUE(RunUntil([&] { return panel.GetPrice(1) > 0 && panel.HasRoute("SIMX"); }));
    // This script names no account, so one is chosen by hand; the script in the next test carries
    // its own.
    dynamic_cast<CAdvComboBox*>(panel.Item(tradepanel::kIdAccount))->SelectString(-1, "ACC1001");
    panel.OnAccountChange();
    // Qt gives a widget the keyboard focus only in the active window, so the main frame is
    // activated before setFocus.
    QApplication::setActiveWindow(app->GetMainFrame());
    auto* shares = qobject_cast<QLineEdit*>(panel.Item(tradepanel::kIdShares));
    shares->setFocus();
    QTest::keyClick(shares, Qt::Key_F6, Qt::ControlModifier);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 1; }));
    EXPECT_EQ(NewOrders()[0].qty, 300);
    EXPECT_EQ(NewOrders()[0].route, "SIMX");
}

TEST_F(HotkeyConfigEndToEnd, AnOrderBuiltInTheScriptBuilderTradesOnItsNewKeyAtOnce)
{
    // A long script is stored in segments; it must come back out the same way.
    const std::string speech(120, 'x');
    // The number after "~" is the script's whole length: "SPEAK " is 6 characters and the speech
    // 120, which makes 126. The segments hold 6 + 45 = 51, then 51, then the last 24, each ending
    // in CR LF.
    const std::string longEntry = "F8:Long:~ 126:SPEAK " + speech.substr(0, 45) + "\r\n" +
                                  speech.substr(45, 51) + "\r\n" + speech.substr(96) + "\r\n";
    std::ofstream(folder / "hotkey.htk", std::ios::binary) << longEntry;
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CHotKeyCfgDlg& dlg = OpenConfig();
    ASSERT_EQ(dlg.GetRows().size(), 1u);
    EXPECT_EQ(dlg.GetRows()[0].script, "SPEAK " + speech);

    // Add New Item opens the builder on the new row.
    const char* built =
        "Symbol=XAA;ROUTE=SIMX;Price=10.25;Share=100;ACCOUNT=ACC1001;TIF=DAY;BUY=Send";
    // This only stores the callback. It runs inside the click on Add further down, while the
    // builder is open, so the locals it captures by reference must still be alive then.
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto& builder = *static_cast<CScriptWizardDlg*>(dialog);
        builder.findChild<QTabWidget*>()->setCurrentIndex(2);
        COrderScriptDlg& form = *builder.OrderForm();
        // Picks the list entry if there is one, and also writes the text where the combo can be
        // edited. The check at the end catches a value that a fixed list doesn't offer, before it
        // shows up as a wrong script.
        auto choose = [&](int id, const char* text) {
            QComboBox* combo = form.Combo(id);
            int index = combo->findText(text);
            if (index >= 0)
                combo->setCurrentIndex(index);
            if (combo->isEditable())
                combo->setEditText(text);
            EXPECT_EQ(combo->currentText().toStdString(), text) << id;
        };
        choose(COrderScriptDlg::kSideId, "BUY");
        choose(COrderScriptDlg::kModeId, "Load and Send");
        choose(COrderScriptDlg::kSymbolId, "XAA");
        choose(COrderScriptDlg::kRouteId, "SIMX");
        // Setting a combo from code works even when it is disabled, so choose() alone wouldn't
        // notice a price field the trader can't reach.
        EXPECT_TRUE(form.Combo(COrderScriptDlg::kPriceId)->isEnabled());
        choose(COrderScriptDlg::kPriceId, "10.25");
        choose(COrderScriptDlg::kShareId, "100");
        choose(COrderScriptDlg::kAccountId, "ACC1001");
        choose(COrderScriptDlg::kTifId, "DAY");
        builder.findChild<QAbstractButton*>(QString::number(CScriptWizardDlg::kBuildId))->click();
        EXPECT_EQ(form.Info().toStdString(), OrderScriptForm::kBuilt);
        EXPECT_EQ(builder.ScriptEdit()->text().toStdString(), built);
        Grab(&builder, "-builder-order");
        builder.NameEdit()->setText("Buy XAA");
        // The edit records the key pressed in it by name instead of taking typed text.
        QTest::keyClick(builder.HotKeyEdit(), Qt::Key_F7, Qt::ControlModifier);
        EXPECT_EQ(builder.HotKeyEdit()->text().toStdString(), "Ctrl+F7");
        builder.findChild<QAbstractButton*>(QString::number(CScriptWizardDlg::kCommitId))->click();
    });
    Click(dlg, CHotKeyCfgDlg::kAddId);
    ASSERT_EQ(dlg.GetRows().size(), 2u);
    EXPECT_EQ(dlg.GetRows()[1].key, "Ctrl+F7");
    Grab(frmHotkeyCfg::GetOpen(), "-hotkeycfg-built");

    Click(dlg, CHotKeyCfgDlg::kOkId);
    ASSERT_TRUE(RunUntil([] { return frmHotkeyCfg::GetOpen() == nullptr; }));
    // The old entry must be written back in the same segments, byte for byte. The built script, at
    // 76 characters, stays on one line.
    EXPECT_EQ(ReadText("hotkey.htk"), longEntry + "Ctrl+F7:Buy XAA:" + built + "\r\n");
    EXPECT_STREQ(CCfgFile::GetCfg()->Get("HOTKEY", "FILE"), "hotkey.htk");

    // The new key, pressed in a montage on that symbol, sends the order without a reload.
    EXPECT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_MONTAGE));
    auto* montage = static_cast<frmTrade*>(CWndFrm::GetRegistered("frmTrade").back());
    CTradePanel& panel = *montage->GetTradePanel();
    // No account, price or time in force is set on the panel: the script brings them all, and the
    // order checked below shows that they arrived.
    montage->SetSymbol("XAA");
    ASSERT_TRUE(RunUntil([&] { return panel.GetPrice(1) > 0 && panel.HasRoute("SIMX"); }));
    QApplication::setActiveWindow(app->GetMainFrame());
    auto* shares = qobject_cast<QLineEdit*>(panel.Item(tradepanel::kIdShares));
    shares->setFocus();
    QTest::keyClick(shares, Qt::Key_F7, Qt::ControlModifier);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == 1; }));
    const simserver::SimOrder order = NewOrders()[0];
    EXPECT_EQ(order.symbol, "XAA");
    EXPECT_EQ(order.qty, 100);
    EXPECT_EQ(order.route, "SIMX");
    EXPECT_DOUBLE_EQ(order.price, 10.25);
    EXPECT_EQ(order.account, 1001);
    EXPECT_EQ(order.tif, st_Order::kTifDay);
}

TEST_F(HotkeyConfigEndToEnd, DeleteBrowseCancelAndAFailedSaveKeepWhatTheTraderHas)
{
    {
        std::ofstream keys(folder / "hotkey.htk", std::ios::binary);
        keys << "F8:One:SPEAK one\r\nF9:Two:SPEAK two\r\nF10:Three:SPEAK three\r\n";
        std::ofstream other(folder / "other.htk", std::ios::binary);
        other << "F2:Other:SPEAK other\r\n";
    }
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CHotKeyMap& map = GetSystem().GetHotKeyMap();
    const std::vector<HotKeyRow> before = ReadHotKeyRows(map.store);

    // Delete Key, Delete Item, then Cancel: the store keeps what it had.
    CHotKeyCfgDlg* dlg = &OpenConfig();
    Click(*dlg, CHotKeyCfgDlg::kDeleteItemId); // nothing selected: nothing goes
    EXPECT_EQ(dlg->GetList()->GetRowCount(), 4);
    // The range is row 1, columns 1 to 3. Delete Key empties the key cell but keeps the row, while
    // Delete Item below takes out rows 2 and 3, leaving the heading and one row.
    dlg->GetList()->SetSelectedRange(1, 1, 1, 3);
    Click(*dlg, CHotKeyCfgDlg::kDeleteKeyId);
    EXPECT_EQ(dlg->GetList()->GetItemText(1, CHotKeyCfgDlg::kKeyCol), "");
    dlg->GetList()->SetSelectedRange(2, 1, 3, 3);
    Click(*dlg, CHotKeyCfgDlg::kDeleteItemId);
    EXPECT_EQ(dlg->GetList()->GetRowCount(), 2);
    Click(*dlg, CHotKeyCfgDlg::kCancelId);
    ASSERT_TRUE(RunUntil([] { return frmHotkeyCfg::GetOpen() == nullptr; }));
    EXPECT_EQ(ReadHotKeyRows(map.store).size(), before.size());

    // Browse.. of an unreadable file keeps the list; of a good one replaces it.
    dlg = &OpenConfig();
    prompts.Clear();
    prompts.AnswerPath(folder / "missing.htk");
    Click(*dlg, CHotKeyCfgDlg::kBrowseId);
    // Four rows are the heading and the three stored entries: the cancelled deletions are gone
    // from the list too, and the failed browse replaced nothing.
    EXPECT_EQ(dlg->GetList()->GetRowCount(), 4);
    ASSERT_EQ(prompts.Texts().size(), 2u); // the file dialog, then the message
    EXPECT_NE(prompts.Texts()[1].find("missing.htk"), std::string::npos);
    prompts.AnswerPath(folder / "other.htk");
    Click(*dlg, CHotKeyCfgDlg::kBrowseId);
    ASSERT_EQ(dlg->GetList()->GetRowCount(), 2);

    // A save that fails says so, keeps the window, the bindings and the configured file.
    prompts.Clear();
    // The folder doesn't exist, so the file can't be created. OnOK is called directly because its
    // result is wanted, which a click would not give.
    dlg->findChild<QLineEdit*>("1102")->setText("no-folder/x.htk");
    EXPECT_FALSE(dlg->OnOK());
    EXPECT_EQ(prompts.Texts().size(), 1u);
    EXPECT_NE(frmHotkeyCfg::GetOpen(), nullptr);
    EXPECT_EQ(ReadHotKeyRows(map.store).size(), before.size());
    // No file name was ever configured in this run; hotkey.htk was loaded all the same.
    EXPECT_STREQ(CCfgFile::GetCfg()->Get("HOTKEY", "FILE"), "");

    // Browse.. then OK saves the browsed entries under the edit's name.
    dlg->findChild<QLineEdit*>("1102")->setText("hotkey.htk");
    Click(*dlg, CHotKeyCfgDlg::kOkId);
    ASSERT_TRUE(RunUntil([] { return frmHotkeyCfg::GetOpen() == nullptr; }));
    EXPECT_EQ(ReadText("hotkey.htk"), "F2:Other:SPEAK other\r\n");
    ASSERT_EQ(ReadHotKeyRows(map.store).size(), 1u);
    // The saved list replaces the whole store, so F8 is no longer bound. An unbound key reads as
    // an empty string, not null.
    EXPECT_STREQ(map.store.GetKey("F8"), "");
}

TEST_F(HotkeyConfigEndToEnd, StepKeysReplaceTheirRowsAndLeaveOtherScriptsAlone)
{
    {
        std::ofstream keys(folder / "hotkey.htk", std::ios::binary);
        // The F8 row contains a price step inside a longer script. It must not count as a step
        // row, or the dialog would rewrite a trader's order script.
        keys << "F8:Bid buy:PRICE=BID;FPrice=Price+0.01;BUY\r\n"
             << "F9:Up:FPrice=Price+0.01\r\nF10:Down:FPrice=Price-0.01\r\n"
             << "F11:More:FShare=Share+100\r\n";
    }
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CHotKeyCfgDlg& dlg = OpenConfig();
    auto press = [](CStepKeyDlg* steps, int slot, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        steps->KeyEdit(slot)->setFocus();
        QTest::keyClick(steps->KeyEdit(slot), key, modifiers);
    };
    // A slot is a kind, a step number and a direction. Price step 0 takes its amount from Combo(4)
    // and price step 1 from Combo(5); share step 0 uses Combo(0).
    const int priceUp = StepKeySlots::SlotIndex(StepKeySlots::kPrice, 0, '+');
    const int priceDown = StepKeySlots::SlotIndex(StepKeySlots::kPrice, 0, '-');
    const int priceUp2 = StepKeySlots::SlotIndex(StepKeySlots::kPrice, 1, '+');
    const int shareUp = StepKeySlots::SlotIndex(StepKeySlots::kShare, 0, '+');

    // Reset then Cancel: the row stays in the list without its key.
    prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
        auto* steps = static_cast<CStepKeyDlg*>(dialog);
        EXPECT_EQ(steps->windowTitle().toStdString(), CStepKeyDlg::kTitle);
        EXPECT_EQ(steps->KeyEdit(priceUp)->text(), "F9");
        EXPECT_EQ(steps->KeyEdit(priceDown)->text(), "F10");
        EXPECT_EQ(steps->KeyEdit(shareUp)->text(), "F11");
        EXPECT_EQ(steps->Combo(4)->currentText(), "0.01");
        EXPECT_EQ(steps->Combo(0)->currentText(), "100");
        // The reset holds although the dialog is then cancelled, so F10 is missing from the list
        // afterwards.
        steps->OnReset(priceDown);
    });
    Click(dlg, CHotKeyCfgDlg::kStepKeyId);
    ASSERT_EQ(dlg.GetRows().size(), 4u);
    EXPECT_EQ(dlg.GetRows()[2].key, "");
    // Gives F10 back to "Down", which is grid row 3 and rows[2], so that the second visit starts
    // with all four keys.
    dlg.GetList()->SetItemText(3, CHotKeyCfgDlg::kKeyCol, "F10");

    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto* steps = static_cast<CStepKeyDlg*>(dialog);
        Grab(steps, "-stepkeys");
        // A key of another price step, or of a row that is not a share step, is refused.
        press(steps, priceUp2, Qt::Key_F9, Qt::NoModifier);
        EXPECT_EQ(steps->Status().toStdString(), StepKeySlots::kUsedText);
        press(steps, priceUp2, Qt::Key_F8, Qt::NoModifier);
        EXPECT_EQ(steps->Status().toStdString(), StepKeySlots::kUsedText);
        EXPECT_EQ(steps->KeyEdit(priceUp2)->text(), "");
        // A share step's key may serve a price step: both go into one row.
        press(steps, priceUp2, Qt::Key_F11, Qt::NoModifier);
        EXPECT_EQ(steps->Status().toStdString(), "");
        EXPECT_EQ(steps->KeyEdit(priceUp2)->text(), "F11");
        // The amount is changed after F11 was bound to this step, and the row still gets 0.25: the
        // part in brackets is left out of the script.
        steps->Combo(5)->setEditText("0.25 (1/4)");
        // Replaces F9. The row keeps its name, place and script, and only its key changes.
        press(steps, priceUp, Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(steps->KeyEdit(priceUp)->text(), "Ctrl+KeyUp");
        steps->OnOK();
    });
    Click(dlg, CHotKeyCfgDlg::kStepKeyId);
    std::vector<HotKeyRow> rows = dlg.GetRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].script, "PRICE=BID;FPrice=Price+0.01;BUY");
    EXPECT_EQ(rows[1].key, "Ctrl+KeyUp");
    EXPECT_EQ(rows[1].name, "Up");
    EXPECT_EQ(rows[1].script, "FPrice=Price+0.01");
    EXPECT_EQ(rows[2].key, "F10");
    EXPECT_EQ(rows[2].script, "FPrice=Price-0.01");
    EXPECT_EQ(rows[3].key, "F11");
    // F11 now carries both steps in one row, the price part written before the share part that was
    // there first.
    EXPECT_EQ(rows[3].script, "FPrice=Price+0.25;FShare=Share+100");

    // Saved, the step keys move the focused price or share field of a montage at once.
    Click(dlg, CHotKeyCfgDlg::kOkId);
    ASSERT_TRUE(RunUntil([] { return frmHotkeyCfg::GetOpen() == nullptr; }));
    EXPECT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_MONTAGE));
    auto* montage = static_cast<frmTrade*>(CWndFrm::GetRegistered("frmTrade").back());
    CTradePanel& panel = *montage->GetTradePanel();
    QApplication::setActiveWindow(app->GetMainFrame());
    // The same F11 moves whichever field has the focus: 10.00 + 0.25 gives 10.25 in the price, 200
    // + 100 gives 300 in the shares. Results drop trailing zeros, so 10.01 - 0.01 reads "10". No
    // symbol is set, as the steps work from the text in the field.
    struct Case
    {
        int field;
        const char* before;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* after;
    } cases[] = {
        {tradepanel::kIdPrice, "10.00", Qt::Key_Up, Qt::ControlModifier, "10.01"},
        {tradepanel::kIdPrice, "10.01", Qt::Key_F10, Qt::NoModifier, "10"},
        {tradepanel::kIdPrice, "10.00", Qt::Key_F11, Qt::NoModifier, "10.25"},
        {tradepanel::kIdShares, "200", Qt::Key_F11, Qt::NoModifier, "300"},
    };
    for (const Case& c : cases)
    {
        auto* edit = qobject_cast<QLineEdit*>(panel.Item(c.field));
        ASSERT_NE(edit, nullptr);
        edit->setText(c.before);
        edit->setFocus();
        QTest::keyClick(edit, c.key, c.modifiers);
        EXPECT_EQ(panel.GetText(c.field), c.after) << c.before << " " << c.after;
    }
}
