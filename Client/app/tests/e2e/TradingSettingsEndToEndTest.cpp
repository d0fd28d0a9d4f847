// Setup > Trading Settings and Setup > Order Templates in the running program against the
// simulated broker, and the select-route dialog over the route lists the broker sent.

#include "AppFixture.h"
#include "CDefOrderDlg.h"
#include "CSelectRouteDlg.h"
#include "CTradingSettingsDlg.h"
#include "DlgItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cstdlib>

namespace {

using namespace e2e;

// Drives the trading dialogs of the running program and checks what they leave in the config store
// and the settings. Each test logs on and waits until both route lists have arrived. It queues a
// handler with prompts.AnswerModal before opening the modal dialog; the handler works the controls
// by id while the dialog is up, and the results are checked once the opening call returns. The
// helpers are static, so handlers can call them without capturing the fixture.
class TradingSettingsEndToEnd : public AppFixture
{
protected:
    template <class T> static T* Item(QWidget* dialog, int id)
    {
        // The cast gives null for a control of another class as well as for a null pointer, so one
        // check covers both. It is an EXPECT because a fatal gtest assertion cannot be used in a
        // function that returns a value.
        auto* item = dynamic_cast<T*>(controls::GetDlgItem(dialog, id));
        EXPECT_NE(item, nullptr) << id;
        return item;
    }

    static const char* Cfg(const char* id, const char* key)
    {
        return GetSystem().ReadCfgStr(id, key);
    }

    static bool RoutesLoaded()
    {
        // Both lists must have text; one alone would let a test go on before the other had
        // arrived.
        return Cfg("RouteEquity", "")[0] != '\0' && Cfg("RouteEquity", "O")[0] != '\0';
    }

    static QStringList Entries(const QComboBox* combo)
    {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        return entries;
    }

    // Saves the dialog's picture when PELMORA_GRAB names a file: "shot.png" becomes
    // "shot-<name>.png".
    static void Grab(QWidget& dialog, const char* name)
    {
        const char* out = std::getenv("PELMORA_GRAB");
        if (out == nullptr)
            return;
        std::string path = out;
        const size_t dot = path.rfind('.');
        path.insert(dot == std::string::npos ? path.size() : dot, std::string("-") + name);
        dialog.adjustSize();
        dialog.grab().save(QString::fromStdString(path));
    }
};

TEST_F(TradingSettingsEndToEnd, TradingSettingsStoreTheirBitsAndLimitsAndLoadTheRouteLists)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil(RoutesLoaded));
    simserver::SimServer& orders = *broker->OrderServer();
    // Log-on may already have sent such requests, so the button is measured against this count and
    // must raise it by exactly one.
    const int requests = CountRequests(orders, 600);
    // Emptying both lists makes RoutesLoaded false again; otherwise the later wait would pass on
    // the lists from log-on without any reply.
    GetSystem().WriteCfgStr("RouteEquity", "", "");
    GetSystem().WriteCfgStr("RouteEquity", "O", "");

    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto& dlg = *static_cast<CTradingSettingsDlg*>(dialog);
        Grab(dlg, "TradingSettings");
        Item<QCheckBox>(&dlg, 1251)->setChecked(true);
        Item<QCheckBox>(&dlg, CTradingSettingsDlg::IDC_PRICE_CHECK)->setChecked(true);
        Item<QLineEdit>(&dlg, CTradingSettingsDlg::IDC_PERCENT)->setText("1.5");
        Item<QLineEdit>(&dlg, CTradingSettingsDlg::IDC_DOLLAR)->setText("-1");
        Item<QPushButton>(&dlg, CTradingSettingsDlg::IDC_LOAD_ROUTES)->click();
        Item<QPushButton>(&dlg, IDOK)->click();
    });
    CommandRegistry::Get().Run(AppCommands::ID_TRADING_SETTINGS);
    EXPECT_EQ(prompts.Pending(), 0u);
    // Two bits are set, 0x100 and 0x001; the store keeps them as decimal text, 256 + 1 = 257.
    EXPECT_EQ(GetSystem().GetSettings().defOrdFlag, 0x101);
    EXPECT_STREQ(Cfg("DEFORDFLG", "Global"), "257");
    EXPECT_STREQ(Cfg("DEFORDPRG", "Pcent"), "1.5");
    EXPECT_STREQ(Cfg("DEFORDPRG", "Dollar"), "-1");
    EXPECT_EQ(GetSystem().GetSettings().priceRangePercent, 1.5);

    ASSERT_TRUE(RunUntil([&] { return CountRequests(orders, 600) == requests + 1; }));
    EXPECT_TRUE(RunUntil(RoutesLoaded));
    EXPECT_STREQ(Cfg("RouteEquity", ""), "SIMX,SIMY,SIMZ,SIMXM,SIMXS,");
    EXPECT_STREQ(Cfg("RouteEquity", "O"), "SIMO,");

    // Starts false, so the test also fails if the handler never runs.
    bool shown = false;
    prompts.AnswerModal(IDCANCEL, [&shown](void* dialog) {
        auto& dlg = *static_cast<CTradingSettingsDlg*>(dialog);
        shown = Item<QCheckBox>(&dlg, 1251)->isChecked() &&
                Item<QCheckBox>(&dlg, CTradingSettingsDlg::IDC_PRICE_CHECK)->isChecked() &&
                Item<QLineEdit>(&dlg, CTradingSettingsDlg::IDC_PERCENT)->text() == "1.5" &&
                Item<QLineEdit>(&dlg, CTradingSettingsDlg::IDC_PERCENT)->isEnabled();
    });
    CommandRegistry::Get().Run(AppCommands::ID_TRADING_SETTINGS);
    EXPECT_TRUE(shown);
}

TEST_F(TradingSettingsEndToEnd, OrderTemplatesListTheServersRoutesAndApplyPerMarket)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil(RoutesLoaded));

    QStringList nasdaq, options, accounts;
    prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
        auto& dlg = *static_cast<CDefOrderDlg*>(dialog);
        auto* route = Item<QComboBox>(&dlg, CDefOrderDlg::IDC_ROUTE);
        // Read before the market changes, because the same combo box is refilled for the market
        // chosen further down.
        nasdaq = Entries(route);
        accounts = Entries(Item<QComboBox>(&dlg, CDefOrderDlg::IDC_ACCOUNT));
        Item<QLineEdit>(&dlg, CDefOrderDlg::IDC_SHARES)->setText("300");
        route->setCurrentIndex(1);
        Item<QComboBox>(&dlg, CDefOrderDlg::IDC_AON)->setCurrentText("ANY");
        Item<QComboBox>(&dlg, CDefOrderDlg::IDC_TIF)->setCurrentText("DAY");
        Item<QComboBox>(&dlg, CDefOrderDlg::IDC_ACCOUNT)->setCurrentText("ACC1002");
        Grab(dlg, "OrderTemplates");
        // Stores the template while the dialog stays in use: the handler goes on to switch the
        // market.
        Item<QPushButton>(&dlg, IDOK)->click();
        Item<QComboBox>(&dlg, CDefOrderDlg::IDC_MARKET)->setCurrentIndex(3);
        options = Entries(route);
    });
    CommandRegistry::Get().Run(AppCommands::ID_ORDER_TEMPLATES);
    EXPECT_EQ(nasdaq, (QStringList{"SIMX", "SIMY", "SIMZ", "SIMXM"}));
    EXPECT_EQ(options, (QStringList{"SIMO"}));
    // Sorted because the order of the accounts is not under test; the blank entry then comes
    // first.
    accounts.sort();
    EXPECT_EQ(accounts, (QStringList{"", "ACC1001", "ACC1002", "TRN1003"}));
    // The first two fields are the shares and the route at index 1, SIMY; the last is the account
    // ACC1002 without its letters.
    EXPECT_STREQ(Cfg("DEFORDQ", "Global"), "300,SIMY,A,-5,1002");
    EXPECT_EQ(GetSystem().GetSettings().defOrdQ.GetShares(), 300);

    QString shares, route, tif;
    prompts.AnswerModal(IDCANCEL, [&](void* dialog) {
        auto& dlg = *static_cast<CDefOrderDlg*>(dialog);
        shares = Item<QLineEdit>(&dlg, CDefOrderDlg::IDC_SHARES)->text();
        route = Item<QComboBox>(&dlg, CDefOrderDlg::IDC_ROUTE)->currentText();
        tif = Item<QComboBox>(&dlg, CDefOrderDlg::IDC_TIF)->currentText();
    });
    CommandRegistry::Get().Run(AppCommands::ID_ORDER_TEMPLATES);
    EXPECT_EQ(shares, "300");
    EXPECT_EQ(route, "SIMY");
    EXPECT_EQ(tif, "DAY");
}

TEST_F(TradingSettingsEndToEnd, SelectRouteOffersTheLimitRouteOfEachListedVenue)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil(RoutesLoaded));

    CSelectRouteDlg dlg;
    dlg.SetSymbol("XAA", GetSymbol("XAA", 0));
    dlg.SetDefaults("SIMYL", CSelectRouteDlg::kMidPoint);
    QStringList routes;
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto& d = *static_cast<CSelectRouteDlg*>(dialog);
        routes = Entries(Item<QComboBox>(&d, CSelectRouteDlg::IDC_ROUTES));
        Grab(d, "SelectRoute");
        Item<QComboBox>(&d, CSelectRouteDlg::IDC_STRATEGY)->setCurrentIndex(2);
        Item<QPushButton>(&d, IDOK)->click();
    });
    ASSERT_EQ(dlg.Run(), IDOK);
    // Each offered route is a venue name with L added, SIMX giving SIMXL. The "O" list's SIMO is
    // included, while SIMXM and SIMXS from the stored list give no entry.
    EXPECT_EQ(routes, (QStringList{"SIMXL", "SIMYL", "SIMZL", "SIMOL"}));
    // The handler never touches the route, so this is the default from SetDefaults; the strategy
    // below must differ from its default.
    EXPECT_EQ(dlg.GetRoute(), "SIMYL");
    EXPECT_EQ(dlg.GetStrategy(), CSelectRouteDlg::kAggressively);
}

} // namespace
