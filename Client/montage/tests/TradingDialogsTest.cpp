// The trading settings, default order and select route dialogs, driven by control id.
#include "CCfgFile.h"
#include "CDefOrderDlg.h"
#include "CFontSample.h"
#include "CSelectRouteDlg.h"
#include "CStopOrderDlg.h"
#include "CSystem.h"
#include "CTradingSettingsDlg.h"
#include "DlgItem.h"
#include "OrderServerLink.h"
#include "ScriptedPrompts.h"
#include "st_AccAccess.h"
#include "st_Account.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// An order connection that records the types of the packets queued on it.
class RecordingLink : public net::OrderServerLink
{
public:
    bool IsLoggedOn() const override { return loggedOn; }
    bool QueuePkg(const char* packet) override
    {
        // The type is stored low byte first at offset 2: 600 is 0x58 then 0x02. The casts matter
        // because a plain char may be signed, and a low byte of 0x80 or more would then extend its
        // sign over the high byte.
        types.push_back(static_cast<unsigned char>(packet[2]) |
                        static_cast<unsigned char>(packet[3]) << 8);
        // Success is reported whatever loggedOn says, so an empty types list proves that the
        // caller checked the logon itself.
        return true;
    }

    bool loggedOn = false;
    std::vector<int> types;
};

// Fixture for dialogs that run modally. A test queues what the user does with Script, then runs
// the dialog, which plays that action on itself. Configuration, settings, prompts and the order
// link are process-wide, so they are set up and put back around each test.
class TradingDialogs : public ::testing::Test
{
protected:
    TradingDialogs()
    {
        Tovalin_GetCfg()->RmAll();
        platform::SetPrompts(&prompts);
        net::SetOrderServerLink(&link);
        // Taken before a test can change the settings, because the destructor writes this copy
        // back for the tests that follow.
        saved = GetSystem().GetSettings();
        GetSystem().GetLogonTrader().TraderId = 101;
        AddAccount(1001, "ACC1001", 101);
        AddAccount(1002, "ACC1002", 101);
        // This account belongs to trader 102 while 101 is logged on, so it must not turn up in the
        // account lists.
        AddAccount(2001, "ACC2001", 102);
    }
    ~TradingDialogs() override
    {
        FreeAccAccess();
        FreeAccountObjects();
        GetSystem().GetLogonTrader().TraderId = 0;
        GetSystem().GetSettings() = saved;
        // The link and the prompts are members of this fixture, so the global pointers to them are
        // cleared before the members are destroyed.
        net::SetOrderServerLink(nullptr);
        platform::SetPrompts(nullptr);
        Tovalin_GetCfg()->RmAll();
    }

    // Adds an account and one trader's access to it. Both entries are needed: the store holds the
    // account's name under its id, and the access entry ties that id to a trader.
    static void AddAccount(std::int32_t id, const char* name, std::int32_t trader)
    {
        auto* account = new st_Account{};
        account->AccountId = id;
        std::strcpy(account->AccName, name);
        account->AccFlags = 1;
        AccountStore.Add(id, account);
        st_AccAccess entry{};
        entry.TraderId = trader;
        entry.AccountId = id;
        entry.AccFlags = 0x9;
        AddAccAccess(entry);
    }

    template <class T> static T* Item(QWidget* dialog, int id)
    {
        // A missing control or one of another class gives null, which is reported with its id.
        // EXPECT is used because ASSERT cannot return from a function that has a result.
        auto* item = dynamic_cast<T*>(controls::GetDlgItem(dialog, id));
        EXPECT_NE(item, nullptr) << id;
        return item;
    }

    // The next modal dialog runs action on itself and answers answer.
    template <class Dialog> void Script(int answer, std::function<void(Dialog&)> action)
    {
        // Call this before running the dialog, since it only queues the action. The cast from
        // void* is unchecked, so Dialog must be the class that is run next. Actions that capture
        // by reference work because they are played while the test's own frame is still alive.
        prompts.AnswerModal(answer,
                            [action](void* dialog) { action(*static_cast<Dialog*>(dialog)); });
    }

    static const char* Cfg(const char* id, const char* key)
    {
        return GetSystem().ReadCfgStr(id, key);
    }

    platform::ScriptedPrompts prompts;
    RecordingLink link;
    GlobalSettings saved;
};

// Builds the dialog's input with the given flags and limits; the remaining members keep their
// defaults.
TradingSettingsValues Values(int flags, double percent = 0.5, double dollar = -1)
{
    TradingSettingsValues values;
    values.defOrdFlag = flags;
    values.percent = percent;
    values.dollar = dollar;
    return values;
}

} // namespace

TEST_F(TradingDialogs, EachSettingsBoxSetsAndClearsItsBitAndKeepsTheUnboxedOnes)
{
    // Bits that no box shows. They must come through OK unchanged, or the dialog would wipe
    // settings it does not offer. For a box with bit 0x20 the word goes from 0x10810 to 0x10830.
    constexpr int kUnboxed = 0x10 | 0x800 | 0x10000;
    for (const auto& box : CTradingSettingsDlg::kFlagBoxes)
    {
        SCOPED_TRACE(box.text);
        TradingSettingsValues on = Values(kUnboxed);
        Script<CTradingSettingsDlg>(IDOK, [&](CTradingSettingsDlg& dlg) {
            EXPECT_EQ(Item<QCheckBox>(&dlg, box.id)->text(), box.text);
            Item<QCheckBox>(&dlg, box.id)->setChecked(true);
            Item<QPushButton>(&dlg, IDOK)->click();
        });
        ASSERT_EQ(CTradingSettingsDlg::RunCommand(on), IDOK);
        EXPECT_EQ(on.defOrdFlag, kUnboxed | box.bit);
        // Only the bits 0x20 and 0x2000 report a changed display mode; another box must leave this
        // false.
        EXPECT_EQ(on.displayModeChanged, box.bit == 0x20 || box.bit == 0x2000);

        // The reverse direction starts with the low sixteen bits all set, so clearing one box must
        // clear its bit alone: for 0x20 the result is 0xFFDF.
        TradingSettingsValues off = Values(0xFFFF);
        Script<CTradingSettingsDlg>(IDOK, [&](CTradingSettingsDlg& dlg) {
            EXPECT_TRUE(Item<QCheckBox>(&dlg, box.id)->isChecked());
            Item<QCheckBox>(&dlg, box.id)->setChecked(false);
            Item<QPushButton>(&dlg, IDOK)->click();
        });
        CTradingSettingsDlg::RunCommand(off);
        EXPECT_EQ(off.defOrdFlag, 0xFFFF & ~box.bit);
    }
}

TEST_F(TradingDialogs, PriceCheckEnablesItsLimitsWhichAreStoredEitherWay)
{
    // 0x100 is the price check's bit, so the dialog opens with the box ticked and both limits
    // enabled. The click unticks it.
    TradingSettingsValues values = Values(0x100, 0.5, -1);
    Script<CTradingSettingsDlg>(IDOK, [&](CTradingSettingsDlg& dlg) {
        auto* percent = Item<QLineEdit>(&dlg, CTradingSettingsDlg::IDC_PERCENT);
        auto* dollar = Item<QLineEdit>(&dlg, CTradingSettingsDlg::IDC_DOLLAR);
        EXPECT_EQ(percent->text(), "0.5");
        EXPECT_EQ(dollar->text(), "-1");
        EXPECT_TRUE(percent->isEnabled() && dollar->isEnabled());
        Item<QCheckBox>(&dlg, CTradingSettingsDlg::IDC_PRICE_CHECK)->click();
        EXPECT_FALSE(percent->isEnabled() || dollar->isEnabled());
        // The fields are disabled by now, but setText and clear still work on them, and OK stores
        // what they hold. The emptied dollar limit comes back as 0, not as the -1 it started with.
        percent->setText("2.25");
        dollar->clear();
        Item<QPushButton>(&dlg, IDOK)->click();
    });
    ASSERT_EQ(CTradingSettingsDlg::RunCommand(values), IDOK);
    EXPECT_EQ(values.defOrdFlag, 0);
    EXPECT_EQ(values.percent, 2.25);
    EXPECT_EQ(values.dollar, 0);

    // The flags are 0 after the first run, so the limits now open disabled and the click enables
    // them. Cancel must leave the caller's values as they were.
    Script<CTradingSettingsDlg>(IDCANCEL, [](CTradingSettingsDlg& dlg) {
        EXPECT_FALSE(Item<QLineEdit>(&dlg, CTradingSettingsDlg::IDC_PERCENT)->isEnabled());
        Item<QCheckBox>(&dlg, CTradingSettingsDlg::IDC_PRICE_CHECK)->click();
        EXPECT_TRUE(Item<QLineEdit>(&dlg, CTradingSettingsDlg::IDC_PERCENT)->isEnabled());
    });
    TradingSettingsValues untouched = values;
    EXPECT_EQ(CTradingSettingsDlg::RunCommand(values), IDCANCEL);
    EXPECT_EQ(values.percent, untouched.percent);
}

TEST_F(TradingDialogs, SettingsOkWritesColoursRouteLoadingAndUnrealizedPrice)
{
    // Each setting starts opposite to what the dialog is told to store, so the checks after OK
    // cannot pass on a value that was there before.
    GetSystem().GetSettings().unrealizedFlag = 0;
    GetSystem().WriteCfgInt("TradeWndRoute", "NoAutoLoad", 1);
    TradingSettingsValues values = Values(0);
    values.disableHint = 0;
    Script<CTradingSettingsDlg>(IDOK, [](CTradingSettingsDlg& dlg) {
        // The colour samples have consecutive ids, and offset 1 is the sell button. The same index
        // is used in buttonColors and for the second number in the stored list.
        auto* sell = Item<CFontSample>(&dlg, CTradingSettingsDlg::IDC_FIRST_COLOR + 1);
        EXPECT_EQ(sell->GetBkColor(), 0x00FFFFu);
        EXPECT_EQ(sell->GetMode(), 2);
        sell->SetBkColor(0x123456);
        EXPECT_TRUE(Item<QCheckBox>(&dlg, CTradingSettingsDlg::IDC_NO_AUTO_LOAD)->isChecked());
        Item<QCheckBox>(&dlg, CTradingSettingsDlg::IDC_NO_AUTO_LOAD)->setChecked(false);
        Item<QCheckBox>(&dlg, CTradingSettingsDlg::IDC_UNREALIZED_LAST)->setChecked(true);
        Item<QCheckBox>(&dlg, CTradingSettingsDlg::IDC_DISABLE_HINT)->setChecked(true);
        Item<QPushButton>(&dlg, IDOK)->click();
    });
    ASSERT_EQ(CTradingSettingsDlg::RunCommand(values), IDOK);
    EXPECT_EQ(values.disableHint, 1);
    // Colours are stored as decimal numbers: 0x123456 is 1193046. The other four entries show that
    // changing one sample still writes the whole list.
    EXPECT_STREQ(Cfg("TradeWnd", "BtnColor"), "65280,1193046,8421631,255,65535");
    EXPECT_EQ(GetSystem().GetSettings().buttonColors[1], 0x123456u);
    EXPECT_STREQ(Cfg("TradeWndRoute", "NoAutoLoad"), "0");
    EXPECT_STREQ(Cfg("Unrealized", "flag"), "1");
    EXPECT_EQ(GetSystem().GetSettings().unrealizedFlag, 1);
    // The command stores the flag word and the limits, not the dialog.
    EXPECT_STREQ(Cfg("DEFORDFLG", "Global"), "");
}

TEST_F(TradingDialogs, LoadRouteListAsksTheServerOnlyWhenLoggedOn)
{
    TradingSettingsValues values;
    Script<CTradingSettingsDlg>(IDCANCEL, [](CTradingSettingsDlg& dlg) {
        Item<QPushButton>(&dlg, CTradingSettingsDlg::IDC_LOAD_ROUTES)->click();
    });
    CTradingSettingsDlg::RunCommand(values);
    EXPECT_TRUE(link.types.empty());

    // The same click as before, now with the logon in place. Exactly one packet of type 600 may be
    // queued, and the dialog's Cancel does not take it back.
    link.loggedOn = true;
    Script<CTradingSettingsDlg>(IDCANCEL, [](CTradingSettingsDlg& dlg) {
        Item<QPushButton>(&dlg, CTradingSettingsDlg::IDC_LOAD_ROUTES)->click();
    });
    CTradingSettingsDlg::RunCommand(values);
    EXPECT_EQ(link.types, std::vector<int>{600});
}

TEST_F(TradingDialogs, DefaultOrderDialogShowsItsModeAndTheTradersAccounts)
{
    // In the global dialog the use-global box is hidden, and the 0x10 flag that it stands for in
    // the local dialog is returned untouched.
    int flags = 0x10;
    Script<CDefOrderDlg>(IDCANCEL, [](CDefOrderDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Global Default Order Configure");
        EXPECT_EQ(Item<QLabel>(&dlg, CDefOrderDlg::IDC_SCOPE)->text(), "Global");
        EXPECT_TRUE(Item<QCheckBox>(&dlg, CDefOrderDlg::IDC_USE_GLOBAL)->isHidden());
        EXPECT_EQ(Item<QComboBox>(&dlg, CDefOrderDlg::IDC_MARKET)->currentText(), "Q---Nasdaq");
        auto* accounts = Item<QComboBox>(&dlg, CDefOrderDlg::IDC_ACCOUNT);
        QStringList names;
        for (int i = 0; i < accounts->count(); ++i)
            names << accounts->itemText(i);
        // Sorted so that the check does not depend on the order in which the accounts are listed.
        // The empty name is the choice of no account.
        names.sort();
        EXPECT_EQ(names, (QStringList{"", "ACC1001", "ACC1002"}));
    });
    EXPECT_EQ(CDefOrderDlg::RunGlobal(flags), IDCANCEL);
    EXPECT_EQ(flags, 0x10);

    // The local dialog keeps its entry under the window id, here "3", in the section of its
    // market. Unticking the use-global box clears 0x10, which leaves the flags at 0.
    CDefOrderDlg local;
    local.SetWindowId(3);
    local.SetMarket('N');
    local.SetFlags(0x10);
    Script<CDefOrderDlg>(IDCANCEL, [](CDefOrderDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Local Default Order Configure");
        EXPECT_EQ(Item<QLabel>(&dlg, CDefOrderDlg::IDC_SCOPE)->text(), "Window ID :3");
        auto* useGlobal = Item<QCheckBox>(&dlg, CDefOrderDlg::IDC_USE_GLOBAL);
        EXPECT_FALSE(useGlobal->isHidden());
        EXPECT_TRUE(useGlobal->isChecked());
        EXPECT_EQ(Item<QComboBox>(&dlg, CDefOrderDlg::IDC_MARKET)->currentText(), "N---NYSE ");
        useGlobal->setChecked(false);
        Item<QPushButton>(&dlg, IDOK)->click();
    });
    // Apply counts even when the dialog was then quit.
    EXPECT_EQ(local.Run(), IDOK);
    EXPECT_EQ(local.GetFlags(), 0);
    // Nothing was filled in, so shares and account are stored as -1 and the three fields between
    // them stay empty. The Global entry must not be written by a local dialog.
    EXPECT_STREQ(Cfg("DEFORDN", "3"), "-1,,,,-1");
    EXPECT_STREQ(Cfg("DEFORDN", "Global"), "");
}

TEST_F(TradingDialogs, DefaultOrderMarketChangeLoadsThatMarketsEntry)
{
    // The list under the empty key serves a market without a list of its own, here Q. Market O has
    // one, and its two routes show up as the single item SIMO.
    GetSystem().WriteCfgStr("RouteEquity", "", "SIMX,SIMY,SIMZ,");
    GetSystem().WriteCfgStr("RouteEquity", "O", "SIMO,SIMOS,");
    GetSystem().WriteCfgStr("DEFORDO", "Global", "5,SIMO,O,-2,1001");
    // An entry reads shares, route, AON letter, time in force, account id. Here A shows as ANY, -3
    // as At Open and the account -1 as none. TYPED is in no list, so it appears as edit text and
    // the item count stays 3.
    GetSystem().WriteCfgStr("DEFORDQ", "Global", "100,TYPED,A,-3,-1");
    int flags = 0;
    Script<CDefOrderDlg>(IDCANCEL, [](CDefOrderDlg& dlg) {
        auto* route = Item<QComboBox>(&dlg, CDefOrderDlg::IDC_ROUTE);
        EXPECT_EQ(route->count(), 3);
        EXPECT_EQ(route->currentText(), "TYPED");
        EXPECT_EQ(Item<QComboBox>(&dlg, CDefOrderDlg::IDC_TIF)->currentText(), "At Open");
        EXPECT_EQ(Item<QComboBox>(&dlg, CDefOrderDlg::IDC_AON)->currentText(), "ANY");

        // Switching to O replaces every field from its entry: O shows as AON, -2 as GTC and 1001
        // as the account's name.
        Item<QComboBox>(&dlg, CDefOrderDlg::IDC_MARKET)->setCurrentIndex(3);
        EXPECT_EQ(dlg.GetMarket(), 'O');
        EXPECT_EQ(Item<QLineEdit>(&dlg, CDefOrderDlg::IDC_SHARES)->text(), "5");
        EXPECT_EQ(route->count(), 1);
        EXPECT_EQ(route->itemText(0), "SIMO");
        EXPECT_EQ(route->currentIndex(), 0);
        EXPECT_EQ(Item<QComboBox>(&dlg, CDefOrderDlg::IDC_AON)->currentText(), "AON");
        EXPECT_EQ(Item<QComboBox>(&dlg, CDefOrderDlg::IDC_TIF)->currentText(), "GTC");
        EXPECT_EQ(Item<QComboBox>(&dlg, CDefOrderDlg::IDC_ACCOUNT)->currentText(), "ACC1001");

        // This market has no stored entry, so the fields must be emptied and must not keep the
        // values of O.
        Item<QComboBox>(&dlg, CDefOrderDlg::IDC_MARKET)->setCurrentIndex(4);
        EXPECT_EQ(Item<QLineEdit>(&dlg, CDefOrderDlg::IDC_SHARES)->text(), "");
        EXPECT_EQ(route->currentText(), "");
        EXPECT_EQ(Item<QComboBox>(&dlg, CDefOrderDlg::IDC_ACCOUNT)->currentText(), "");
    });
    CDefOrderDlg::RunGlobal(flags);
}

namespace {

// One case of the apply test: what is entered in each field, then the entry expected in the
// configuration. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct ApplyRow
{
    const char* name;
    const char* shares;
    const char* route;
    const char* aon;
    const char* tif;
    const char* account;
    const char* saved;
    const char* tifShown; // when the dialog opens again
};

// Adds the case parameter to the dialog fixture, so each row runs with fresh accounts and an empty
// configuration.
class DefOrderApply : public TradingDialogs, public ::testing::WithParamInterface<ApplyRow>
{
};

} // namespace

// Applies a row in the global dialog, compares the stored entry, then opens the dialog again to
// check that the time in force survives the trip through its stored number.
TEST_P(DefOrderApply, SavesTheShownOptionsOfTheMarket)
{
    const ApplyRow& row = GetParam();
    int flags = 0;
    Script<CDefOrderDlg>(IDCANCEL, [&](CDefOrderDlg& dlg) {
        Item<QLineEdit>(&dlg, CDefOrderDlg::IDC_SHARES)->setText(row.shares);
        Item<QComboBox>(&dlg, CDefOrderDlg::IDC_ROUTE)->setEditText(row.route);
        Item<QComboBox>(&dlg, CDefOrderDlg::IDC_AON)->setCurrentText(row.aon);
        Item<QComboBox>(&dlg, CDefOrderDlg::IDC_TIF)->setEditText(row.tif);
        Item<QComboBox>(&dlg, CDefOrderDlg::IDC_ACCOUNT)->setEditText(row.account);
        Item<QPushButton>(&dlg, IDOK)->click();
    });
    ASSERT_EQ(CDefOrderDlg::RunGlobal(flags), IDOK);
    EXPECT_STREQ(Cfg("DEFORDQ", "Global"), row.saved);
    // The entry is also held in the settings in memory, and formatting that copy must give the
    // same text as the configuration.
    EXPECT_EQ(GetSystem().GetSettings().defOrdQ.Format(), row.saved);

    Script<CDefOrderDlg>(IDCANCEL, [&](CDefOrderDlg& dlg) {
        EXPECT_EQ(Item<QComboBox>(&dlg, CDefOrderDlg::IDC_TIF)->currentText(), row.tifShown);
    });
    CDefOrderDlg::RunGlobal(flags);
}

// In the Day row, ANY becomes A, DAY becomes -5 and ACC1002 its id 1002, giving
// "200,ARCAL,A,-5,1002". Minutes are stored as their number, so 5Min is 5. Shares of zero or less
// and an unknown account become -1, and a route is cut to nine characters. DAY+ is stored as -1,
// whereas an empty time in force stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefOrderApply,
    ::testing::Values(
        ApplyRow{"Day", "200", "ARCAL", "ANY", "DAY", "ACC1002", "200,ARCAL,A,-5,1002", "DAY"},
        ApplyRow{"TypedDayPlus", "100", "", "AON", "DAY+", "", "100,,O,-1,-1", "DAY+"},
        ApplyRow{"ZeroSharesUnset", "0", "SIMX", "", "5Min", "", "-1,SIMX,,5,-1", "5Min"},
        ApplyRow{"NegativeSharesUnset", "-5", "", "", "", "", "-1,,,,-1", ""},
        ApplyRow{"TwelveCharacterRouteKeepsNine", "1", "ABCDEFGHIJKL", "", "GTC", "",
                 "1,ABCDEFGHI,,-2,-1", "GTC"},
        ApplyRow{"UnknownAccountUnset", "1", "", "", "IOC", "NOSUCH", "1,,,0,-1", "IOC"},
        ApplyRow{"AtOpen", "1", "", "", "At Open", "", "1,,,-3,-1", "At Open"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TradingDialogs, DefaultOrderApplyWithoutAMarketSavesNothing)
{
    int flags = 0;
    Script<CDefOrderDlg>(IDCANCEL, [](CDefOrderDlg& dlg) {
        // With no market selected there is no section to save under, so the OK click stores
        // nothing and the run ends as cancelled.
        Item<QComboBox>(&dlg, CDefOrderDlg::IDC_MARKET)->setCurrentIndex(-1);
        Item<QLineEdit>(&dlg, CDefOrderDlg::IDC_SHARES)->setText("100");
        Item<QPushButton>(&dlg, IDOK)->click();
    });
    EXPECT_EQ(CDefOrderDlg::RunGlobal(flags), IDCANCEL);
    EXPECT_STREQ(Cfg("DEFORDQ", "Global"), "");
}

TEST_F(TradingDialogs, SelectRouteListsEachVenueOnceAsItsLimitRoute)
{
    // ARCA and ARCAL both give ARCAL, and ARCAM is the same venue again, so it is listed once.
    // EDGXS becomes EDGXL, and the order is that of first appearance over both lists.
    GetSystem().WriteCfgStr("RouteEquity", "", "ARCA,INET,");
    GetSystem().WriteCfgStr("RouteEquity", "O", "ARCAL,ARCAM,EDGXS,");
    EXPECT_EQ(CSelectRouteDlg::ListRoutes(), (std::vector<std::string>{"ARCAL", "INETL", "EDGXL"}));

    CSelectRouteDlg dlg;
    dlg.SetSymbol("XYZ", nullptr);
    // INETL is preselected because it is in the list; strategy -1 means that none is selected yet.
    dlg.SetDefaults("INETL", -1);
    Script<CSelectRouteDlg>(IDOK, [](CSelectRouteDlg& d) {
        auto* routes = Item<QComboBox>(&d, CSelectRouteDlg::IDC_ROUTES);
        EXPECT_EQ(routes->currentText(), "INETL");
        auto* strategy = Item<QComboBox>(&d, CSelectRouteDlg::IDC_STRATEGY);
        EXPECT_EQ(strategy->currentIndex(), -1);
        EXPECT_EQ(strategy->itemText(2), "Aggressively");
        routes->setCurrentIndex(0);
        strategy->setCurrentIndex(CSelectRouteDlg::kPassively);
        Item<QPushButton>(&d, IDOK)->click();
    });
    ASSERT_EQ(dlg.Run(), IDOK);
    EXPECT_EQ(dlg.GetRoute(), "ARCAL");
    EXPECT_EQ(dlg.GetStrategy(), CSelectRouteDlg::kPassively);
    EXPECT_EQ(dlg.GetSymbolText(), "XYZ");

    // A default route that is not in the list leaves the route box without a selection, while the
    // strategy is still preselected by its index.
    dlg.SetDefaults("SIMQL", 2);
    Script<CSelectRouteDlg>(IDOK, [](CSelectRouteDlg& d) {
        EXPECT_EQ(Item<QComboBox>(&d, CSelectRouteDlg::IDC_ROUTES)->currentIndex(), -1);
        EXPECT_EQ(Item<QComboBox>(&d, CSelectRouteDlg::IDC_STRATEGY)->currentIndex(), 2);
    });
    dlg.Run();
}

TEST_F(TradingDialogs, TheStopDialogRefusesWhatTheRouteCannotCarryAndKeepsHotkeysOffWhileOpen)
{
    // Neither a buy nor a short bit is set, so the dialog describes the order as a sell.
    st_Order order{};
    order.StatusBit = st_Order::kStop;
    order.qty = 100;
    std::strcpy(order.symb, "XAA");
    std::strcpy(order.route, "HRZG");
    order.price = 10.25;
    Script<CStopOrderDlg>(IDOK, [](CStopOrderDlg& dlg) {
        EXPECT_EQ(GetSystem().GetHotKeyMap().enabled, 0);
        EXPECT_EQ(Item<QLabel>(&dlg, CStopOrderDlg::IDC_DESCRIPTION)->text(), "Sell XAA 100 HRZG");
        auto* types = Item<QComboBox>(&dlg, CStopOrderDlg::IDC_TYPE);
        EXPECT_EQ(types->currentText(), "Limit"); // this route opens as stop-limit
        EXPECT_EQ(Item<QLineEdit>(&dlg, CStopOrderDlg::IDC_LIMIT)->text(), "10.25");
        // Index 2 is the trailing stop, which this route does not take. After the message the
        // selection is back at Limit and the limit field stays usable.
        types->setCurrentIndex(2);
        EXPECT_EQ(types->currentText(), "Limit");
        EXPECT_TRUE(Item<QLineEdit>(&dlg, CStopOrderDlg::IDC_LIMIT)->isEnabled());
        Item<QLineEdit>(&dlg, CStopOrderDlg::IDC_TRIGGER)->setText("10.5");
        // An empty limit makes the first OK fail with a message and the dialog stays open. The
        // second OK, with 10.4 filled in, is the one that is accepted.
        Item<QLineEdit>(&dlg, CStopOrderDlg::IDC_LIMIT)->setText("");
        Item<QPushButton>(&dlg, IDOK)->click();
        EXPECT_FALSE(dlg.isHidden() && dlg.result() == QDialog::Accepted);
        Item<QLineEdit>(&dlg, CStopOrderDlg::IDC_LIMIT)->setText("10.4");
        Item<QPushButton>(&dlg, IDOK)->click();
    });
    // The two answers are used by the message boxes raised inside the scripted action, in this
    // order. Both must be queued before RunFor, which plays the action.
    prompts.Answer(IDOK); // "HRZG does't allow Trail Stop Order"
    prompts.Answer(IDOK); // "Limit price is invalid"
    ASSERT_EQ(CStopOrderDlg::RunFor(order), IDOK);
    // The dialog's own title comes last, after the messages that were shown while it was open.
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"HRZG does't allow Trail Stop Order",
                                                         "Limit price is invalid", "Stop Order"}));
    EXPECT_DOUBLE_EQ(order.stopprice, 10.5);
    EXPECT_DOUBLE_EQ(order.price, 10.4);
    // Closing the dialog must turn the hotkeys on again; they were off inside the action.
    EXPECT_EQ(GetSystem().GetHotKeyMap().enabled, 1);
}
