// Bulk quotes into the risk control window: 1,000 accounts hold 5 positions each in 400
// symbols (each symbol in 12 or 13 accounts); a packet brings new quotes for 40 symbols and the
// window refills the rows of the accounts holding them, then paints (a packet a second in the
// program, so each packet is painted). Two peers, each a QTableView of the same 33 columns
// whose rows are found through its own symbol-to-rows index, each row recomputed with the same
// valuation and given the same texts and colours: "PeerItems" sets the cells of a
// QStandardItemModel (a notice per text and per colour); "PeerTable" rewrites a row of texts
// and colours in a table model over a vector of rows and tells the view once per row. The
// ratio is taken against the faster.
#include "CMainFrame.h"
#include "CMarketInfo.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "OffscreenApp.h"
#include "RiskColumns.h"
#include "RiskSettings.h"
#include "frmRiskCtrl.h"
#include "st_Account.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kAccounts = 1000;
constexpr int kPositions = 5;
constexpr int kSymbols = 400;
// Must divide kSymbols: Packet() indexes first + i without wrapping, so with 40 and 400 the last
// block starts at 360 and ends at 399.
constexpr int kPacket = 40;
constexpr int kFirstAccount = 10000;

std::string SymbolName(int i)
{
    char name[8];
    std::snprintf(name, sizeof name, "R%03d", i);
    return name;
}

// Entry i is the record of SymbolName(i). EnsureApp() fills the list once, and Packet() relies on
// that order to pick its block of 40.
std::vector<CSymbolData*>& Quotes()
{
    static std::vector<CSymbolData*> quotes;
    return quotes;
}

void EnsureApp()
{
    // The initialiser of the static runs on the first call alone, so every benchmark works on the
    // same stores and no account or position is added twice. Inside it the order matters: the
    // symbol store exists before GetSymbol(), and the settings are written before a window or peer
    // is built.
    static QApplication* app = [] {
        auto* made = bench::EnsureOffscreenApplication("bench_riskctrl");
        InitSymbolStore(1000);
        MarketInfoStore = new CMarketInfo;
        // Every column; no refresh of all rows while the benchmark runs.
        std::string columns;
        // The ids are 1-based and joined as "1,2,3" and so on, with no comma after the last.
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
            // The remainder bounds the number to four digits, so names run from R0000 to R0999
            // here.
            std::snprintf(account->AccName, sizeof account->AccName, "R%04d", a % 10000);
            account->AccFlags = 1;
            account->Balance.StartEquity = 100000;
            AccountStore.Add(account->AccountId, account);
            for (int k = 0; k < kPositions; ++k)
            {
                st_Position p{};
                p.AccountId = account->AccountId;
                // Account 0 gets symbols 0, 83, 166, 249 and 332; account 1 gets 1 * 5 more on
                // each: 5, 88, 171, 254 and 337. The sequence for one k repeats after 80 accounts,
                // and 1000 / 80 = 12.5 gives the 12 or 13 holders of a symbol. An account's
                // symbols lie at least 68 apart around the ring of 400, so a packet of 40
                // neighbours never hits one account twice and touches 480 to 520 rows.
                std::strcpy(p.Symbol, SymbolName((a * kPositions + k * 83) % kSymbols).c_str());
                p.PosType = 2;
                p.Shares = 100 + k * 50;
                p.InitShare = p.Shares;
                // Costs run from 19.50 to 20.50 while Packet() moves the bid between 19.75 and
                // 20.24, so the first position's cost stays below the bid and the last one's above
                // it.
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
    // Packet 0 covers symbols 0 to 39, packet 9 covers 360 to 399, and packet 10 starts again at
    // 0.
    const int first = (n * kPacket) % kSymbols;
    for (int i = 0; i < kPacket; ++i)
    {
        CSymbolData* q = Quotes()[static_cast<size_t>(first + i)];
        // A symbol comes round every 10 packets, which shifts the remainder by 10: its bid rises
        // by 0.10 or falls by 0.40, so a repeated packet never brings the same quote as the visit
        // before. The quotes are written straight into the shared records, before the window or
        // peer is told.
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
    // Without a window there is nothing to time, so the run ends as skipped before its loop
    // starts.
    if (sub == nullptr || frmRiskCtrl::OpenWindows().empty())
    {
        state.SkipWithError("no window");
        return;
    }
    frmRiskCtrl* wnd = frmRiskCtrl::OpenWindows().front();
    sub->resize(1150, 750);
    // Works off the events of showing and resizing now, so that the first timed packet doesn't pay
    // for them.
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        const std::vector<CSymbolData*> packet = Packet(n++);
        wnd->OnBulkQuote(packet);
        // Inside the timing on purpose: the repaint that the new quotes ask for is delivered here,
        // and the peers' loop does the same.
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
    // A grid with missing rows would have had less to refill, so its time is not allowed to stand
    // as a result.
    if (wnd->LastAccountRow() != kAccounts)
        state.SkipWithError("the grid lost rows");
    sub->close();
    // Qt holds deferred deletes back until control returns to an event loop, and processEvents()
    // alone does not run them. Sending them here removes what close() left for deletion while the
    // frame still exists, before another run looks at the front of OpenWindows().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An account's row as both peers make it: cell(column, text, background) for the trader
// column (no background) and for each figure column.
template <typename Cell>
void ComputeRow(st_Account& account, const RiskSettings& settings, Cell cell)
{
    // An invalid QColor stands for "no background"; each peer has to handle it in its own way.
    cell(0,
         QString::fromLatin1(
             RiskColumns::TraderCell(account, account.Valuation.LargePositions != 0).c_str()),
         QColor());
    // Collected once per row, then read by all the figure columns below.
    const RiskFigures figures = RiskFigures::Collect(account);
    // Starts at 3 because id 1 is the trader cell above and id 2, column 1, is the account name,
    // which both peers set once when they are built. Column indexes are id - 1.
    for (int id = 3; id <= RiskColumns::kCount; ++id)
    {
        const RiskCell figure = RiskColumns::Cell(id, figures, settings);
        const COLORREF c = figure.background;
        // A COLORREF keeps red in its low byte, then green, then blue: 0x0000FF becomes
        // QColor(255, 0, 0).
        cell(id - 1, QString::fromLatin1(figure.text.c_str()),
             QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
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
        // Both store locks, accounts first and then positions, are held to the end of the
        // constructor, since the nodes are walked in place.
        ScopedLock<CLockedIntMap<st_Account*>> hold(AccountStore);
        for (auto* node = AccountStore.GetFirst(); node; node = AccountStore.GetNext(node))
        {
            QList<QStandardItem*> items;
            for (int col = 0; col < RiskColumns::kCount; ++col)
                items.append(new QStandardItem);
            items[1]->setText(QString::fromLatin1(node->value->AccName));
            m_model.appendRow(items);
            // Pushed in step with appendRow(), so m_ids[row] is the account shown in that row.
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
        // The set merges the rows of all the packet's symbols, so an account holding several of
        // them is still recomputed once.
        std::set<int> rows;
        for (const CSymbolData* q : packet)
        {
            auto it = m_symbolRows.find(q->m_symbol);
            if (it != m_symbolRows.end())
                rows.insert(it->second.begin(), it->second.end());
        }
        for (int row : rows)
        {
            // The account is dereferenced unchecked: the ids came from AccountStore, and accounts
            // must stay there as long as the table lives.
            ComputeRow(*GetAccount(m_ids[static_cast<size_t>(row)]), m_settings,
                       [this, row](int column, const QString& text, const QColor& background) {
                           QStandardItem* item = m_model.item(row, column);
                           item->setText(text);
                           // Skipping an invalid colour leaves the item's earlier background in
                           // place. Only the trader column passes one, and it never had a
                           // background to clear.
                           if (background.isValid())
                               item->setBackground(background);
                       });
        }
    }

private:
    QStandardItemModel m_model;
    QTableView m_view;
    RiskSettings m_settings;
    std::vector<int> m_ids;
    std::map<std::string, std::set<int>> m_symbolRows;
};

// The table peer: each account's row as texts and background colours, one dataChanged per
// rewritten row.
class PeerRowsModel : public QAbstractTableModel
{
public:
    struct Row
    {
        std::array<QString, RiskColumns::kCount> texts;
        std::array<QColor, RiskColumns::kCount> backgrounds;
    };

    PeerRowsModel()
    {
        for (int id = 1; id <= RiskColumns::kCount; ++id)
            m_headings[static_cast<std::size_t>(id - 1)] =
                QString::fromLatin1(RiskColumns::Name(id));
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent is a cell, and cells of a flat table have no children, so Qt's convention
        // asks for 0.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : RiskColumns::kCount;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        return m_headings[static_cast<std::size_t>(section)];
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Row& row = m_rows[static_cast<std::size_t>(index.row())];
        const auto column = static_cast<std::size_t>(index.column());
        if (role == Qt::DisplayRole)
            return row.texts[column];
        // A cell with no colour falls through to the empty QVariant, and the view then paints its
        // ordinary background.
        if (role == Qt::BackgroundRole && row.backgrounds[column].isValid())
            return row.backgrounds[column];
        return {};
    }

    // The begin and end calls must enclose the swap, because the row count changes and the view
    // has to drop what it knew of the old rows.
    void Reset(std::vector<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    // Gives write access without telling the view; the caller follows its changes with
    // SetRowChanged(). The reference holds until the next Reset().
    Row& RowAt(int r) { return m_rows[static_cast<std::size_t>(r)]; }
    void SetRowChanged(int r)
    {
        // One notice spans the whole row, and the role list limits it to the text and background
        // that were rewritten.
        emit dataChanged(index(r, 0), index(r, RiskColumns::kCount - 1),
                         {Qt::DisplayRole, Qt::BackgroundRole});
    }

private:
    std::array<QString, RiskColumns::kCount> m_headings;
    std::vector<Row> m_rows;
};

class PeerModelTable
{
public:
    PeerModelTable() : m_settings(RiskSettings::Load())
    {
        std::vector<PeerRowsModel::Row> rows;
        std::unordered_map<int, int> rowOf;
        {
            ScopedLock<CLockedIntMap<st_Account*>> hold(AccountStore);
            for (auto* node = AccountStore.GetFirst(); node; node = AccountStore.GetNext(node))
            {
                // The size is read before the push below, so it equals the index of the row being
                // added.
                rowOf.emplace(node->key, static_cast<int>(m_ids.size()));
                rows.emplace_back().texts[1] = QString::fromLatin1(node->value->AccName);
                m_ids.push_back(node->key);
            }
        }
        m_model.Reset(std::move(rows));
        m_marked.assign(m_ids.size(), false);
        m_view.setModel(&m_model);
        m_view.resize(1150, 750);
        m_view.show();
        ScopedLock<CLockedIntMap<st_Position*>> positions(PositionStore);
        for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
        {
            auto it = rowOf.find(node->value->AccountId);
            if (it != rowOf.end())
                m_symbolRows[node->value->Symbol].push_back(it->second);
        }
    }

    void OnPacket(const std::vector<CSymbolData*>& packet)
    {
        std::vector<int> rows;
        for (const CSymbolData* q : packet)
        {
            auto it = m_symbolRows.find(q->m_symbol);
            if (it == m_symbolRows.end())
                continue;
            for (int row : it->second)
            {
                // The flag lets a row into the list at its first sighting only, doing the work of
                // a set without its tree or sorting; rows are then handled in the order found.
                if (!m_marked[static_cast<std::size_t>(row)])
                {
                    m_marked[static_cast<std::size_t>(row)] = true;
                    rows.push_back(row);
                }
            }
        }
        for (int row : rows)
        {
            // Clearing just the rows that were listed leaves every flag false for the next packet,
            // with no pass over all 1000.
            m_marked[static_cast<std::size_t>(row)] = false;
            PeerRowsModel::Row& cells = m_model.RowAt(row);
            ComputeRow(*GetAccount(m_ids[static_cast<size_t>(row)]), m_settings,
                       [&cells](int column, const QString& text, const QColor& background) {
                           cells.texts[static_cast<std::size_t>(column)] = text;
                           cells.backgrounds[static_cast<std::size_t>(column)] = background;
                       });
            m_model.SetRowChanged(row);
        }
    }

private:
    PeerRowsModel m_model;
    QTableView m_view;
    RiskSettings m_settings;
    std::vector<int> m_ids;
    std::vector<bool> m_marked;
    std::unordered_map<std::string, std::vector<int>> m_symbolRows;
};

// PeerType needs a default constructor that builds and shows its table, and an OnPacket() taking
// the quotes. Building stays outside the timing; making the packet is inside, as it is for the
// window.
template <typename PeerType> void BulkQuote_Peer(benchmark::State& state)
{
    EnsureApp();
    PeerType table;
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        table.OnPacket(Packet(n++));
        QApplication::processEvents();
    }
    // One item per iteration, so items per second means packets per second on both sides.
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BulkQuote_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BulkQuote_Peer<PeerTable>)->Name("BulkQuote_PeerItems")->Unit(benchmark::kMicrosecond);
BENCHMARK(BulkQuote_Peer<PeerModelTable>)
    ->Name("BulkQuote_PeerTable")
    ->Unit(benchmark::kMicrosecond);
