// The basket window in the running program against the simulated broker: opened from the
// Tools menu, its order panel stores three predefined orders in two baskets; a long basket
// with a common quantity and a short basket go out as the broker's orders; a filtered Clear
// deletes one basket; a second window follows the predefined-order channel, and closing one
// tells the closed-window channel.

#include "AppFixture.h"
#include "CBasketDefineDlg.h"
#include "CBasketExecPanel.h"
#include "CBasketFilterPanel.h"
#include "CBasketGridPanel.h"
#include "CBasketOrderPanel.h"
#include "CGridCtrl.h"
#include "CPerDefOrderManager.h"
#include "DlgItem.h"
#include "EventBuses.h"
#include "frmPerDefOrder.h"
#include "st_Order.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace e2e;

class BasketEndToEnd : public AppFixture
{
protected:
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(StartBroker(0));
        ScriptLogon();
        app = std::make_unique<CPelmoraApp>();
        ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
        ASSERT_TRUE(RunUntil(LoggedOn));
    }

    // The predefined orders subscribe their symbols' quotes.
    static bool Quoted()
    {
        for (const char* symbol : {"XAA", "XAC"})
        {
            const CSymbolData* quote = GetSymbol(symbol, 0);
            if (quote == nullptr || quote->m_bid <= 3)
                return false;
        }
        return true;
    }

    // The window the Tools menu opens.
    frmPerDefOrder* OpenBasket()
    {
        const std::vector<CWndFrm*> before = CWndFrm::GetRegistered(&frmPerDefOrder::kClass);
        ChooseAction(app->GetMainFrame()->GetMenu().Find(AppCommands::ID_BASKET));
        frmPerDefOrder* opened = nullptr;
        RunUntil([&] {
            for (CWndFrm* wnd : CWndFrm::GetRegistered(&frmPerDefOrder::kClass))
            {
                if (std::find(before.begin(), before.end(), wnd) == before.end())
                    opened = static_cast<frmPerDefOrder*>(wnd);
            }
            return opened != nullptr;
        });
        return opened;
    }

    // Fills the order panel and presses "Add".
    static void AddOrder(frmPerDefOrder& wnd, const char* name, const char* basket,
                         const char* action, const char* symbol, const char* shares)
    {
        CBasketOrderPanel& panel = *wnd.GetOrderPanel();
        panel.GetEdit(CBasketOrderPanel::IDC_NAME)->setText(name);
        panel.GetCombo(CBasketOrderPanel::IDC_BASKET)->setEditText(basket);
        panel.GetCombo(CBasketOrderPanel::IDC_ACCOUNT)->setEditText("ACC1001");
        QComboBox* side = panel.GetCombo(CBasketOrderPanel::IDC_ACTION);
        side->setCurrentIndex(side->findText(action));
        panel.GetEdit(CBasketOrderPanel::IDC_SYMBOL)->setText(symbol);
        panel.GetCombo(CBasketOrderPanel::IDC_SHARES)->setEditText(shares);
        panel.GetCombo(CBasketOrderPanel::IDC_ROUTE)->setEditText("SIMX");
        panel.GetCombo(CBasketOrderPanel::IDC_PRICE)->setEditText("Bid-2");
        panel.OnAdd();
    }

    // "side qty symbol" of the broker's new orders from index from.
    std::vector<std::string> SentSince(size_t from) const
    {
        std::vector<std::string> sent;
        const auto orders = NewOrders();
        for (size_t i = from; i < orders.size(); ++i)
        {
            const int status = orders[i].status;
            const char* side = (status & st_Order::kBuy)     ? "buy"
                               : (status & st_Order::kShort) ? "short"
                                                             : "sell";
            sent.push_back(std::string(side) + " " + std::to_string(orders[i].qty) + " " +
                           orders[i].symbol);
        }
        return sent;
    }

    static std::string Cfg(const std::string& section, const char* key)
    {
        return Tovalin_GetCfg()->Get(section.c_str(), key);
    }
};

TEST_F(BasketEndToEnd, StoresRunsFiltersAndClearsBaskets)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    frmPerDefOrder* wnd = OpenBasket();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->OnScriptCmd("Insert"), 1);
    ASSERT_FALSE(wnd->GetOrderPanel()->IsPanelHidden());

    // Two new baskets, each created on the trader's OK; the sale brings the shortable advice.
    prompts.Answer(IDOK);
    AddOrder(*wnd, "b1", "Alpha", "BUY", "XAA", "10");
    prompts.Answer(IDOK);
    prompts.Answer(IDOK);
    AddOrder(*wnd, "b2", "Beta", "SELL", "XAA", "20");
    AddOrder(*wnd, "b3", "Alpha", "BUY", "XAC", "30");
    CPerDefOrderManager* manager = GetSystem().GetPerDefOrderManager();
    ASSERT_EQ(manager->m_orders.GetCount(), 3);
    ASSERT_EQ(manager->m_groups.GetCount(), 2);
    for (auto* node = manager->m_orders.GetFirst(); node; node = manager->m_orders.GetNext(node))
        EXPECT_FALSE(Cfg("PDO" + std::to_string(node->key), "PDONAME").empty());
    for (auto* node = manager->m_groups.GetFirst(); node; node = manager->m_groups.GetNext(node))
        EXPECT_FALSE(Cfg("PDOGP" + std::to_string(node->key), "PDOGPNAME").empty());
    EXPECT_EQ(wnd->GetGridPanel()->GetGrid()->GetRowCount(), 4);

    // A second window follows the predefined-order channel.
    frmPerDefOrder* second = OpenBasket();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, wnd);
    EXPECT_EQ(second->GetGridPanel()->GetGrid()->GetRowCount(), 4);

    // "Long Basket", overwriting with 100 shares.
    ASSERT_TRUE(RunUntil(Quoted));
    wnd->ToggleExecPanel();
    ASSERT_TRUE(RunUntil([&] { return wnd->GetExecPanel()->IsExpanded(); }));
    CBasketExecPanel& exec = *wnd->GetExecPanel();
    qobject_cast<QCheckBox*>(exec.Control(CBasketExecPanel::IDC_OVERWRITE))->setChecked(true);
    qobject_cast<QComboBox*>(exec.Control(CBasketExecPanel::IDC_UNIT))->setCurrentText("Shares");
    qobject_cast<QLineEdit*>(exec.Control(CBasketExecPanel::IDC_QUANTITY))->setText("100");
    AppFixture::Grab(wnd->GetHostFrame(), "-basket-e2e");
    size_t before = NewOrders().size();
    EXPECT_EQ(wnd->OnScriptCmd("LongBasket"), 1);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == before + 3; }))
        << prompts.Messages().size();
    std::vector<std::string> sent = SentSince(before);
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"buy 100 XAA", "buy 100 XAC", "sell 100 XAA"}));

    // "Short Basket" with each order's own shares: ACC1001 holds XAA on margin, not XAC.
    qobject_cast<QCheckBox*>(exec.Control(CBasketExecPanel::IDC_OVERWRITE))->setChecked(false);
    before = NewOrders().size();
    EXPECT_EQ(wnd->OnScriptCmd("ShortBasket"), 1);
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == before + 3; }));
    sent = SentSince(before);
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"buy 20 XAA", "sell 10 XAA", "short 30 XAC"}));

    // "Do Filter" on "Beta", then Clear: its order and group are gone from the configuration.
    int beta = 0;
    for (auto* node = manager->m_groups.GetFirst(); node; node = manager->m_groups.GetNext(node))
        beta = std::string(node->value->name) == "Beta" ? node->key : beta;
    ASSERT_GT(beta, 0);
    wnd->OnFilterIcon();
    wnd->GetFilterPanel()->Combo(CBasketFilterPanel::IDC_BASKET)->setEditText("Beta");
    wnd->GetFilterPanel()->OnDoFilter();
    ASSERT_EQ(wnd->GetGridPanel()->GetGrid()->GetRowCount(), 2);
    EXPECT_EQ(wnd->OnScriptCmd("Clear"), 1);
    EXPECT_EQ(manager->m_orders.GetCount(), 2);
    EXPECT_EQ(manager->m_groups.GetCount(), 1);
    EXPECT_EQ(Cfg("PDOGP" + std::to_string(beta), "PDOGPNAME"), "");
    EXPECT_EQ(second->GetGridPanel()->GetGrid()->GetRowCount(), 3);

    // Closing tells the closed-window channel.
    static std::vector<void*> closed;
    closed.clear();
    auto listener = [](int, void*, void* data, int) {
        closed.push_back(data);
        return 0;
    };
    AddEventListener(EvPdoWndClose, &closed, listener);
    QPointer<QWidget> host = second->GetHostFrame();
    host->close();
    RunUntil([&] { return host.isNull(); });
    RemoveEventListener(EvPdoWndClose, &closed, listener);
    EXPECT_EQ(closed, (std::vector<void*>{second}));
}

} // namespace

// Guards against "Basket define" changes that reached Config.cfg only at a normal exit: after
// a crash the file still held the deleted basket and not the added one.
TEST_F(BasketEndToEnd, BasketDefineWritesTheConfigurationFileAtOnce)
{
    Start();
    auto onDisk = [&] {
        GetSystem().WaitCfgCommitted();
        std::ifstream in(folder / "Config.cfg", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    CBasketDefineDlg baskets(nullptr);
    prompts.AnswerModal(IDOK, [](void* dialog) {
        static_cast<QDialog*>(dialog)->findChild<QLineEdit*>()->setText("Swing Trades");
    });
    baskets.OnAdd();
    ASSERT_EQ(baskets.GetGrid()->GetRowCount(), 2);
    const int id = static_cast<int>(baskets.GetGrid()->GetItemData(1, 0));
    const std::string entry = "PDOGP" + std::to_string(id) + ":PDOGPNAME:Swing Trades";
    EXPECT_NE(onDisk().find(entry), std::string::npos);

    baskets.m_groupId = id;
    baskets.OnDelete();
    EXPECT_EQ(onDisk().find("PDOGP" + std::to_string(id) + ":"), std::string::npos);
    EXPECT_EQ(app->ExitInstance(), 0);
}
