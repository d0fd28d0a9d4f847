// Bulk quotes into the risk control window: 1,000 accounts hold 5 positions each in 400
// symbols (each symbol in 12 or 13 accounts); a packet brings new quotes for 40 symbols and the
// window refills the rows of the accounts holding them, then paints (a packet a second in the
// program, so each packet is painted). Peer: a QTableView over a QStandardItemModel of the
// same 33 columns, rows found through its own symbol-to-rows index, each row recomputed with
// the same valuation and its cells set to the same texts and colours.
#include "CMainFrame.h"
#include "CMarketInfo.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "OffscreenApp.h"
#include "RiskColumns.h"
#include "RiskSettings.h"
#include "frmRiskCtrl.h"
#include "st_Account.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kAccounts = 1000;
constexpr int kPositions = 5;
constexpr int kSymbols = 400;
constexpr int kPacket = 40;
constexpr int kFirstAccount = 10000;

std::string SymbolName(int i)
{
    char name[8];
    std::snprintf(name, sizeof name, "R%03d", i);
    return name;
}

std::vector<CSymbolData*>& Quotes()
{
    static std::vector<CSymbolData*> quotes;
    return quotes;
}

void EnsureApp()
{
    static QApplication* app = [] {
        auto* made = bench::EnsureOffscreenApplication("bench_riskctrl");
        InitSymbolStore(1000);
        MarketInfoStore = new CMarketInfo;
        // Every column; no refresh of all rows while the benchmark runs.
        std::string columns;
        for (int id = 1; id <= RiskColumns::kCount; ++id)
            columns += std::to_string(id) + (id < RiskColumns::kCount ? "," : "");
        GetSystem().WriteCfgStr(RiskSettings::kSection, "COLUMN", columns.c_str());
        GetSystem().WriteCfgInt(RiskSettings::kSection, "REFRESHSECONDS",
                                RiskSettings::kMaxRefresh);
        for (int i = 0; i < kSymbols; ++i)
        {
            CSymbolData* q = GetSymbol(SymbolName(i).c_str(), 1);
            q->m_prevClose = 20;
            q->m_bid = 20;
            q->m_ask = 20.02;
            q->m_last = 20.01;
            Quotes().push_back(q);
        }
        for (int a = 0; a < kAccounts; ++a)
        {
            auto* account = new st_Account{};
            account->AccountId = kFirstAccount + a;
            std::snprintf(account->AccName, sizeof account->AccName, "R%04d", a % 10000);
            account->AccFlags = 1;
            account->Balance.StartEquity = 100000;
            AccountStore.Add(account->AccountId, account);
            for (int k = 0; k < kPositions; ++k)
            {
                st_Position p{};
                p.AccountId = account->AccountId;
                std::strcpy(p.Symbol, SymbolName((a * kPositions + k * 83) % kSymbols).c_str());
                p.PosType = 2;
                p.Shares = 100 + k * 50;
                p.InitShare = p.Shares;
                p.Avgcost = 19.5 + k * 0.25;
                StorePosition(p, 0xFFFF);
            }
        }
        return made;
    }();
    (void)app;
}

// Packet n: new quotes for the next 40 symbols, in turn over all 400.
std::vector<CSymbolData*> Packet(int n)
{
    std::vector<CSymbolData*> packet;
    const int first = (n * kPacket) % kSymbols;
    for (int i = 0; i < kPacket; ++i)
    {
        CSymbolData* q = Quotes()[static_cast<size_t>(first + i)];
        const double step = 0.01 * ((n + i) % 50);
        q->m_bid = 19.75 + step;
        q->m_ask = q->m_bid + 0.02;
        q->m_last = q->m_bid + 0.01;
        packet.push_back(q);
    }
    return packet;
}

void BulkQuote_Ours(benchmark::State& state)
{
    EnsureApp();
    CMainFrame frame;
    frame.OnCreate();
    frame.resize(1200, 800);
    frame.show();
    QWidget* sub = frmRiskCtrl::CreateFrame(frmRiskCtrl::kResource);
    if (sub == nullptr || frmRiskCtrl::OpenWindows().empty())
    {
        state.SkipWithError("no window");
        return;
    }
    frmRiskCtrl* wnd = frmRiskCtrl::OpenWindows().front();
    sub->resize(1150, 750);
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        const std::vector<CSymbolData*> packet = Packet(n++);
        wnd->OnBulkQuote(packet);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
    if (wnd->LastAccountRow() != kAccounts)
        state.SkipWithError("the grid lost rows");
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The peer's table: a row per account, the rows of each symbol indexed once.
class PeerTable
{
public:
    PeerTable() : m_model(0, RiskColumns::kCount), m_settings(RiskSettings::Load())
    {
        QStringList headings;
        for (int id = 1; id <= RiskColumns::kCount; ++id)
            headings << QString::fromLatin1(RiskColumns::Name(id));
        m_model.setHorizontalHeaderLabels(headings);
        m_view.setModel(&m_model);
        m_view.resize(1150, 750);
        m_view.show();
        ScopedLock<CLockedIntMap<st_Account*>> hold(AccountStore);
        for (auto* node = AccountStore.GetFirst(); node; node = AccountStore.GetNext(node))
        {
            QList<QStandardItem*> items;
            for (int col = 0; col < RiskColumns::kCount; ++col)
                items.append(new QStandardItem);
            items[1]->setText(QString::fromLatin1(node->value->AccName));
            m_model.appendRow(items);
            m_ids.push_back(node->key);
        }
        ScopedLock<CLockedIntMap<st_Position*>> positions(PositionStore);
        std::map<int, int> rowOf;
        for (size_t row = 0; row < m_ids.size(); ++row)
            rowOf[m_ids[row]] = static_cast<int>(row);
        for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
        {
            auto it = rowOf.find(node->value->AccountId);
            if (it != rowOf.end())
                m_symbolRows[node->value->Symbol].insert(it->second);
        }
    }

    void OnPacket(const std::vector<CSymbolData*>& packet)
    {
        std::set<int> rows;
        for (const CSymbolData* q : packet)
        {
            auto it = m_symbolRows.find(q->m_symbol);
            if (it != m_symbolRows.end())
                rows.insert(it->second.begin(), it->second.end());
        }
        for (int row : rows)
        {
            st_Account* account = GetAccount(m_ids[static_cast<size_t>(row)]);
            m_model.item(row, 0)->setText(QString::fromLatin1(
                RiskColumns::TraderCell(*account, account->Valuation.LargePositions != 0).c_str()));
            const RiskFigures figures = RiskFigures::Collect(*account);
            for (int id = 3; id <= RiskColumns::kCount; ++id)
            {
                const RiskCell cell = RiskColumns::Cell(id, figures, m_settings);
                QStandardItem* item = m_model.item(row, id - 1);
                item->setText(QString::fromLatin1(cell.text.c_str()));
                const COLORREF c = cell.background;
                item->setBackground(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
            }
        }
    }

private:
    QStandardItemModel m_model;
    QTableView m_view;
    RiskSettings m_settings;
    std::vector<int> m_ids;
    std::map<std::string, std::set<int>> m_symbolRows;
};

void BulkQuote_Peer(benchmark::State& state)
{
    EnsureApp();
    PeerTable table;
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        table.OnPacket(Packet(n++));
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BulkQuote_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BulkQuote_Peer)->Unit(benchmark::kMicrosecond);
