// Book: a side of 20, 200 or 1,000 orders; every packet resizes one order and the side is
// rewritten, repainted after every 50 packets. Ours: frmIsldBook's refill of the side. Peers,
// each a QTableView whose side rows get the same texts and band colours: PeerItems sets them in
// a QStandardItemModel (a notice per text and per colour); PeerTable rewrites a table model's
// vector of rows and tells the view once per packet for the rows that changed. The ratio is
// taken against the faster.
// Ticker: 100 level 1 updates of a listed symbol make 100 rows on top of a tape cut at 99
// rows, then the events processed. Ours: the level 1 ticker's grid. PeerItems: a QTableView
// over a QStandardItemModel that inserts each row at the top and removes the rows past 99;
// PeerBatch: a QTableView over a table model that gathers the rows of a pass of the event loop
// and inserts them at once (one queued call per pass). NOII: 100 items over 20
// symbols fired on the NOII channel, then the events processed (painted offscreen); each item's
// row is found by symbol, its ten cells written and its line appended to a log file in one
// write. Ours: the NOII window, a grid whose rows it searches by symbol and an append-only log.
// PeerItems: a QTableView with sorting over a QStandardItemModel, the row found from a QHash
// of the symbols' items, its cells set with setText; PeerTable: a QTableView over a
// QAbstractTableModel of a vector of rows and a QHash from symbol to row, one dataChanged per
// item. Both peers make the same texts and write each line to a QFile and flush it.
// WithoutLog is our window with no log file open, for reference.
#include "CGridCtrl.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "NoiiModel.h"
#include "NumberFormat.h"
#include "TempFolder.h"
#include "TopRowsModel.h"
#include "WndNOII.h"
#include "frmIsldBook.h"
#include "frmL1Ticker.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTime>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPacketsPerPaint = 50;

platform::TempFolder& Folder()
{
    static platform::TempFolder folder;
    return folder;
}

void EnsureApp()
{
    // Kept to the end of the process: Qt's own statics go before a static application would.
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_marketwindows";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        InitSymbolStore(1000);
        GetSystem().SetConfigFolder(Folder().Path().c_str());
        GlobalSettings& settings = GetSystem().GetSettings();
        settings.isbookColb1 = 0xFFFFC0;
        settings.isbookColb2 = 0xC0FFC0;
        settings.isbookGroupSize = 0.02;
        return made;
    }();
    (void)app;
}

// The bid side of a symbol of its own with `depth` orders, a cent apart in pairs.
CSymbolData* BookOf(int depth)
{
    const std::string name = "BOOK" + std::to_string(depth);
    CSymbolData* record = GetSymbol(name.c_str(), 1);
    if (record->m_isldBid.GetFirst() == nullptr)
    {
        for (int i = 0; i < depth; ++i)
            record->m_isldBid.Insert(i + 1, 'B', 50.0 - (i / 2) * 0.01, 100 + i, 0);
    }
    return record;
}

// The next packet: one order of the side gets new shares.
void Resize(CSymbolData* record, int depth, int packet)
{
    record->m_isldBid.Update(1 + packet % depth, 100 + packet % 900, packet);
}

void Book_Ours(benchmark::State& state)
{
    EnsureApp();
    const int depth = static_cast<int>(state.range(0));
    CSymbolData* record = BookOf(depth);
    frmIsldBook book;
    book.resize(300, 600);
    book.show();
    book.SetSymbol(record->m_symbol);
    QApplication::processEvents();
    int packet = 0;
    for (auto _ : state)
    {
        Resize(record, depth, packet);
        book.RefillSide(*record, 'B');
        if (++packet % kPacketsPerPaint == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

void Book_Peer(benchmark::State& state)
{
    EnsureApp();
    const int depth = static_cast<int>(state.range(0));
    CSymbolData* record = BookOf(depth);
    QStandardItemModel model(0, 5);
    QTableView view;
    view.setModel(&model);
    view.resize(300, 600);
    view.show();
    QApplication::processEvents();
    const QBrush bands[] = {QColor(0xC0, 0xFF, 0xFF), QColor(0xC0, 0xFF, 0xC0)};
    int packet = 0;
    char price[kNumTextSize];
    for (auto _ : state)
    {
        Resize(record, depth, packet);
        int row = 0;
        int group = 0;
        double groupPrice = 0;
        for (const st_IsldBookEntry* o = record->m_isldBid.GetFirst(); o; o = o->next, ++row)
        {
            if (row >= model.rowCount())
                model.appendRow({new QStandardItem, new QStandardItem, new QStandardItem,
                                 new QStandardItem, new QStandardItem});
            if (std::abs(o->price - groupPrice) > 0.02 + 0.00001)
            {
                ++group;
                groupPrice = o->price;
            }
            PriceToStr(o->price, price);
            for (int column = 0; column < 2; ++column)
            {
                QStandardItem* item = model.item(row, column);
                item->setText(column == 0 ? QString::fromLatin1(price)
                                          : QString::number(o->shares));
                item->setBackground(bands[group % 2]);
            }
        }
        if (++packet % kPacketsPerPaint == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

// The table peer's side: a row per order, its price and shares texts and its band.
class BookSideModel : public QAbstractTableModel
{
public:
    struct Row
    {
        QString price;
        QString shares;
        int band = 0;
    };

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : 5;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Row& row = m_rows[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole && index.column() < 2)
            return index.column() == 0 ? row.price : row.shares;
        if (role == Qt::BackgroundRole && index.column() < 2)
            return m_bands[row.band];
        return {};
    }

    // The side as it stands: rows rewritten in place, one notice for those that changed.
    void Refill(const st_IsldBookEntry* first)
    {
        int row = 0;
        int group = 0;
        double groupPrice = 0;
        int changedFirst = -1;
        int changedLast = -1;
        char price[kNumTextSize];
        for (const st_IsldBookEntry* o = first; o; o = o->next, ++row)
        {
            if (row >= static_cast<int>(m_rows.size()))
            {
                beginInsertRows({}, row, row);
                m_rows.emplace_back();
                endInsertRows();
            }
            if (std::abs(o->price - groupPrice) > 0.02 + 0.00001)
            {
                ++group;
                groupPrice = o->price;
            }
            PriceToStr(o->price, price);
            Row next{QString::fromLatin1(price), QString::number(o->shares), group % 2};
            Row& kept = m_rows[static_cast<std::size_t>(row)];
            if (next.price != kept.price || next.shares != kept.shares || next.band != kept.band)
            {
                kept = std::move(next);
                if (changedFirst < 0)
                    changedFirst = row;
                changedLast = row;
            }
        }
        if (changedFirst >= 0)
            emit dataChanged(index(changedFirst, 0), index(changedLast, 1),
                             {Qt::DisplayRole, Qt::BackgroundRole});
    }

private:
    const QBrush m_bands[2] = {QColor(0xC0, 0xFF, 0xFF), QColor(0xC0, 0xFF, 0xC0)};
    std::vector<Row> m_rows;
};

void Book_PeerTable(benchmark::State& state)
{
    EnsureApp();
    const int depth = static_cast<int>(state.range(0));
    CSymbolData* record = BookOf(depth);
    BookSideModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(300, 600);
    view.show();
    QApplication::processEvents();
    int packet = 0;
    for (auto _ : state)
    {
        Resize(record, depth, packet);
        model.Refill(record->m_isldBid.GetFirst());
        if (++packet % kPacketsPerPaint == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

// A level 1 update of the ticker's symbol.
CSymbolData* Quote(int i)
{
    CSymbolData* q = GetSymbol("TICK", 1);
    q->m_bid = 20 + (i % 50) * 0.01;
    q->m_ask = q->m_bid + 0.02;
    q->m_last = q->m_bid;
    q->m_prevClose = 20;
    return q;
}

void Ticker_Ours(benchmark::State& state)
{
    EnsureApp();
    GetSystem().WriteCfgStr("L1TICKSYM", "Bench", "TICK,");
    frmL1Ticker ticker;
    ticker.resize(400, 600);
    ticker.show();
    ticker.LoadList("Bench");
    int i = 0;
    for (auto _ : state)
    {
        for (int n = 0; n < 100; ++n, ++i)
        {
            const double before = GetSymbol("TICK", 1)->m_bid;
            ticker.AddLevel1Row(*Quote(i), before, 0);
        }
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

// A ticker row's texts, each made before the next reuses PriceToStrS's buffer.
std::array<QString, 5> TickerTexts(const CSymbolData& q)
{
    std::array<QString, 5> texts;
    texts[0] = QStringLiteral("TICK");
    texts[1] = QString::fromLatin1(PriceToStrS(q.m_bid));
    texts[2] = QString::fromLatin1(PriceToStrS(q.m_ask));
    texts[3] = QString::fromLatin1(PriceToStrS(q.m_last - q.m_prevClose));
    texts[4] = QStringLiteral("09:30:00");
    return texts;
}

void Ticker_PeerItems(benchmark::State& state)
{
    EnsureApp();
    QStandardItemModel model(0, 5);
    QTableView view;
    view.setModel(&model);
    view.resize(400, 600);
    view.show();
    const QBrush up(QColor(0, 0, 255));
    const QBrush down(QColor(255, 0, 0));
    int i = 0;
    for (auto _ : state)
    {
        for (int n = 0; n < 100; ++n, ++i)
        {
            const double before = GetSymbol("TICK", 1)->m_bid;
            const CSymbolData* q = Quote(i);
            QList<QStandardItem*> row;
            for (const QString& text : TickerTexts(*q))
            {
                auto* item = new QStandardItem(text);
                item->setForeground(q->m_bid > before ? up : down);
                row.append(item);
            }
            model.insertRow(0, row);
            if (model.rowCount() > 99)
                model.removeRows(99, model.rowCount() - 99);
        }
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

void Ticker_PeerBatch(benchmark::State& state)
{
    EnsureApp();
    bench::TopRowsModel<5> model(99, bench::RowInsertion::EachPass,
                                 {QStringLiteral("Symbol"), QStringLiteral("Bid"),
                                  QStringLiteral("Ask"), QStringLiteral("Change"),
                                  QStringLiteral("Time")},
                                 {QBrush(QColor(0, 0, 255)), QBrush(QColor(255, 0, 0))});
    QTableView view;
    view.setModel(&model);
    view.resize(400, 600);
    view.show();
    int i = 0;
    for (auto _ : state)
    {
        for (int n = 0; n < 100; ++n, ++i)
        {
            const double before = GetSymbol("TICK", 1)->m_bid;
            const CSymbolData* q = Quote(i);
            model.Add({TickerTexts(*q), q->m_bid > before ? 0 : 1});
        }
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

// The next NOII item, stored in its symbol's record as the quote handler stores it.
CSymbolData* NoiiItem(int i)
{
    char symbol[8];
    std::snprintf(symbol, sizeof symbol, "N%02d", i % 20);
    CSymbolData* q = GetSymbol(symbol, 1);
    q->m_noiiPrices[0] = 10.5;
    q->m_noiiPrices[1] = 10.25 + (i % 7) * 0.01;
    q->m_noiiPrices[2] = 10;
    q->m_noiiShares = 1000 + i;
    q->m_imbalance = 500 - i;
    q->m_noiiFlags[0] = 'B';
    q->m_noiiFlags[1] = 'C';
    q->m_noiiFlags[2] = ' ';
    return q;
}

// 100 items fired on the NOII channel, then the events processed.
void FireNoiiItems(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
    {
        for (int n = 0; n < 100; ++n, ++i)
            FireEvent(EvNOII, NoiiItem(i), 0);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

void NoiiItems(benchmark::State& state, bool withLog)
{
    EnsureApp();
    // Without the log: a configuration folder that does not exist, so the file never opens.
    const std::string folder = withLog ? Folder().Path() : Folder().Path() + "missing/";
    GetSystem().SetConfigFolder(folder.c_str());
    WndNOII wnd;
    GetSystem().SetConfigFolder(Folder().Path().c_str());
    wnd.resize(700, 400);
    wnd.show();
    FireNoiiItems(state);
}

void Noii_Ours(benchmark::State& state)
{
    NoiiItems(state, true);
}

void Noii_WithoutLog(benchmark::State& state)
{
    NoiiItems(state, false);
}

// The peers' texts of an item: the ten cells in the list's column order and the log line.
struct PeerNoiiTexts
{
    static constexpr int kColumns = 10;
    QString cells[kColumns];
    QByteArray line;

    explicit PeerNoiiTexts(const CSymbolData& q)
    {
        auto flag = [](char c) { return c != '\0' ? QString(QChar::fromLatin1(c)) : QString(); };
        const double reference = q.m_noiiPrices[2];
        const double nearPrice = q.m_noiiPrices[1];
        cells[0] = QString::fromLatin1(q.m_symbol);
        cells[1] = flag(q.m_noiiFlags[0]);
        cells[2] = QString::number(q.m_imbalance);
        cells[3] = QString::number(q.m_noiiShares);
        cells[4] = QString::number(reference, 'g', 6);
        cells[5] = QString::number(nearPrice, 'g', 6);
        cells[6] = QString::number(q.m_noiiPrices[0], 'g', 6);
        cells[7] = flag(q.m_noiiFlags[1]);
        cells[8] = QString::number(std::fabs(nearPrice - reference), 'g', 6);
        cells[9] = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
        line = QByteArray(q.m_symbol) + ':' + cells[4].toLatin1() + ':' + cells[5].toLatin1() +
               ':' + cells[6].toLatin1() + ':' + cells[3].toLatin1() + ':' + cells[2].toLatin1();
        for (char c : q.m_noiiFlags)
            line += ':' + QByteArray(1, c != '\0' ? c : ' ');
        line += "\r\n";
    }
};

// A NOII list as a Qt engineer would write it: a QTableView over a model whose row is found
// by symbol in a hash, each item's line written to a QFile and flushed.
struct PeerNoii
{
    QFile log;
    QTableView view;

    PeerNoii() : log(QString::fromStdString(Folder() / "PeerNOII.txt"))
    {
        log.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    virtual ~PeerNoii() { RemoveEventListener(EvNOII, this, &OnNoii); }
    virtual void Update(const CSymbolData& q) = 0;

    void Show(QAbstractItemModel* model)
    {
        view.setModel(model);
        view.setWordWrap(false);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.resize(700, 400);
        view.show();
        AddEventListener(EvNOII, this, &OnNoii);
    }
    void Log(const QByteArray& line)
    {
        log.write(line);
        log.flush();
    }
    static int OnNoii(int channel, void* context, void* data, int /*argument*/)
    {
        if (channel == EvNOII && data != nullptr)
            static_cast<PeerNoii*>(context)->Update(*static_cast<const CSymbolData*>(data));
        return 0;
    }
};

// QStandardItemModel: a symbol's row found by its symbol item, which sorting keeps.
struct PeerNoiiItems : PeerNoii
{
    QStandardItemModel model{0, PeerNoiiTexts::kColumns};
    QHash<QString, QStandardItem*> rows;

    PeerNoiiItems()
    {
        QStringList headings;
        for (const char* heading : NoiiModel::kColumns)
            headings << QString::fromLatin1(heading);
        model.setHorizontalHeaderLabels(headings);
        view.setSortingEnabled(true);
        Show(&model);
    }
    void Update(const CSymbolData& q) override
    {
        const PeerNoiiTexts texts(q);
        QStandardItem*& symbol = rows[texts.cells[0]];
        if (symbol == nullptr)
        {
            QList<QStandardItem*> row;
            for (const QString& text : texts.cells)
                row << new QStandardItem(text);
            symbol = row.front();
            model.appendRow(row);
        }
        else
        {
            const int r = symbol->row();
            for (int c = 1; c < PeerNoiiTexts::kColumns; ++c)
                model.item(r, c)->setText(texts.cells[c]);
        }
        Log(texts.line);
    }
};

// A table model over a vector of rows, a row found by symbol in a hash, one dataChanged per
// item.
class PeerNoiiModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : PeerNoiiTexts::kColumns;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return QString::fromLatin1(NoiiModel::kColumns[static_cast<size_t>(section)]);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_rows[static_cast<size_t>(index.row())].cells[index.column()];
    }
    void Set(PeerNoiiTexts texts)
    {
        const auto found = m_bySymbol.constFind(texts.cells[0]);
        if (found == m_bySymbol.cend())
        {
            const int row = static_cast<int>(m_rows.size());
            beginInsertRows({}, row, row);
            m_bySymbol.insert(texts.cells[0], row);
            m_rows.push_back(std::move(texts));
            endInsertRows();
            return;
        }
        m_rows[static_cast<size_t>(*found)] = std::move(texts);
        emit dataChanged(index(*found, 0), index(*found, PeerNoiiTexts::kColumns - 1));
    }

private:
    std::vector<PeerNoiiTexts> m_rows;
    QHash<QString, int> m_bySymbol;
};

struct PeerNoiiTable : PeerNoii
{
    PeerNoiiModel model;

    PeerNoiiTable() { Show(&model); }
    void Update(const CSymbolData& q) override
    {
        PeerNoiiTexts texts(q);
        const QByteArray line = texts.line;
        model.Set(std::move(texts));
        Log(line);
    }
};

template <class Peer> void Noii_Peer(benchmark::State& state)
{
    EnsureApp();
    Peer peer;
    FireNoiiItems(state);
}

} // namespace

BENCHMARK(Book_Ours)
    ->Name("Book/Ours")
    ->Arg(20)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Book_Peer)
    ->Name("Book/PeerItems")
    ->Arg(20)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Book_PeerTable)
    ->Name("Book/PeerTable")
    ->Arg(20)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Ticker_Ours)->Name("Ticker100Rows/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Ticker_PeerItems)->Name("Ticker100Rows/PeerItems")->Unit(benchmark::kMillisecond);
BENCHMARK(Ticker_PeerBatch)->Name("Ticker100Rows/PeerBatch")->Unit(benchmark::kMillisecond);
BENCHMARK(Noii_Ours)->Name("Noii100Items/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Noii_Peer<PeerNoiiItems>)->Name("Noii100Items/PeerItems")->Unit(benchmark::kMillisecond);
BENCHMARK(Noii_Peer<PeerNoiiTable>)->Name("Noii100Items/PeerTable")->Unit(benchmark::kMillisecond);
BENCHMARK(Noii_WithoutLog)->Name("Noii100Items/WithoutLog")->Unit(benchmark::kMillisecond);
