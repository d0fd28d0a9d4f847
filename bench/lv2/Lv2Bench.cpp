// The montage's level-2 book, one side of `depth` quotes (10, 100, 1,000). Each iteration
// changes one quote's size and repaints the side at once: ours merges the store's lists and
// paints the visible rows; PeerMap rebuilds a std::map of price levels from the same list and
// paints its rows with QPainter; PeerTable writes the same rows into a QStandardItemModel shown
// by a QTableView.
// Burst: 1,000 level-2 packets of one symbol (one market maker's bid after another, the size
// changing) at full speed, the event loop run every 100 packets as a drained socket would. Ours
// dispatches them through the quote handlers into the symbol's book; the burst flag sets and the
// panel leaves its repaint to the montage's idle update, run with each pass of the loop. The
// peer decodes the same packets with the packet reader into a vector of quotes per side kept in
// the panel's order, shown by two QTableViews over QAbstractTableModels with the same columns,
// texts and band colours (checked after the run against the panel's rows): a change that keeps
// its row signals dataChanged for its changed cells, a reordering layoutChanged, and the views
// repaint what changed once per pass.
// EachPacket is our panel repainted after every packet (its burst handling off), for reference.
// The counter "paints/1000" is the panel's (the bid table's) paint events per 1,000 packets.
#include "CLv2Panel.h"
#include "CMainFrame.h"
#include "CPacket.h"
#include "CQuoteMessageHandlers.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "Lv2View.h"
#include "MontageWindows.h"
#include "PromptHold.h"
#include "QtGdi.h"
#include "WireWriter.h"
#include "frmTrade.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100; // the panel's bound per side
constexpr int32_t kBase = 1700000000;

void EnsureApp()
{
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_lv2";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        InitSymbolStore(64);
        MontageWindows::Start();
        return made;
    }();
    (void)app;
}

std::uint32_t Code(int i)
{
    const int n = (i % 1000 + 1000) % 1000;
    const char maker[4] = {'M', static_cast<char>('0' + n / 100),
                           static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
    std::uint32_t code;
    std::memcpy(&code, maker, 4);
    return code;
}

// The bid side of XAA: depth quotes, one cent apart from 50.00 down.
CSymbolData& FillBook(int depth)
{
    CSymbolData& symbol = *GetSymbol("XAA", 1);
    symbol.m_lv2Bid.Clear();
    symbol.m_lv2Ask.Clear();
    for (int i = 0; i < depth; ++i)
        symbol.m_lv2Bid.Update(0, Code(i), st_BookEntry::kFull | 'O', 50.0 - 0.01 * (i % 300),
                               1 + i % 50, 1000);
    return symbol;
}

// The next change: one quote's size.
void Change(CSymbolData& symbol, int depth, long i)
{
    const int at = static_cast<int>(i % depth);
    symbol.m_lv2Bid.Update(0, Code(at), st_BookEntry::kFull | 'O', 50.0 - 0.01 * (at % 300),
                           1 + static_cast<int>(i % 37), 1000);
}

// A montage on XAA, sized to show the panel's 100 rows per side, with fast painting.
struct Montage
{
    explicit Montage(std::uint32_t extraFlags)
    {
        frame.OnCreate();
        frame.resize(1000, 2400);
        frame.show();
        montage = new frmTrade;
        montage->CreateWnd(frmTrade::kIconId, false);
        panel = static_cast<CLv2Panel*>(montage->GetLv2Panel());
        st_Lv2Settings& s = panel->Settings();
        s.Lv2Tier = 1000;
        s.ShowFlag |= extraFlags;
        panel->ApplySettings();
        montage->SetClientSize(CRect(0, 0, 520, 2300));
        montage->SetSymbol("XAA");
        Settle();
    }
    static void Settle()
    {
        CWndFrm::ProcessIdleUpdates(1);
        QCoreApplication::processEvents();
    }

    CMainFrame frame;
    frmTrade* montage = nullptr;
    CLv2Panel* panel = nullptr;
};

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QObject* watched) : m_watched(watched)
    {
        watched->installEventFilter(this);
    }
    ~PaintCounter() override { m_watched->removeEventFilter(this); }
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QObject* m_watched;
};

void BM_Update_Ours(benchmark::State& state)
{
    EnsureApp();
    const int depth = static_cast<int>(state.range(0));
    CSymbolData& symbol = FillBook(depth);
    Montage m(st_Lv2Settings::kFastPaint);
    long i = 0;
    for (auto _ : state)
    {
        Change(symbol, depth, ++i);
        m.panel->UpdateBook(1, &symbol);
    }
    state.counters["rows"] = static_cast<double>(m.panel->GetLines(0).size());
    state.counters["burst"] = net::GetLv2BurstFlag(); // 1 would leave the repaints undone
}

struct PeerRow
{
    std::string name;
    double price;
    int size;
};

// The peers' merge: every quote into a map of price levels, best first, cut to the panel's rows.
std::vector<PeerRow> RebuildMap(const CSymbolData& symbol)
{
    std::map<double, std::vector<PeerRow>, std::greater<>> levels;
    for (const st_BookEntry* e = symbol.m_lv2Bid.GetFirst(); e != nullptr; e = e->next)
    {
        char name[5] = {};
        std::memcpy(name, &e->code, 4);
        levels[e->price].push_back({name, e->price, e->size * 100});
    }
    std::vector<PeerRow> rows;
    for (auto& [price, level] : levels)
    {
        for (PeerRow& row : level)
        {
            if (rows.size() == kRows)
                return rows;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

class MapWidget : public QWidget
{
public:
    std::vector<PeerRow> rows;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const int h = fontMetrics().height();
        int y = 0;
        char text[32];
        for (const PeerRow& row : rows)
        {
            p.fillRect(0, y, width(), h, QColor(0xA0, 0xFF, 0xFF));
            p.drawText(2, y + h - 3, QString::fromLatin1(row.name));
            std::snprintf(text, sizeof text, "%.2f", row.price);
            p.drawText(80, y + h - 3, QString::fromLatin1(text));
            p.drawText(160, y + h - 3, QString::number(row.size));
            y += h;
        }
    }
};

void BM_Update_PeerMap(benchmark::State& state)
{
    EnsureApp();
    const int depth = static_cast<int>(state.range(0));
    CSymbolData& symbol = FillBook(depth);
    MapWidget widget;
    widget.resize(260, 2300);
    widget.show();
    QCoreApplication::processEvents();
    long i = 0;
    for (auto _ : state)
    {
        Change(symbol, depth, ++i);
        widget.rows = RebuildMap(symbol);
        widget.repaint();
    }
}

void BM_Update_PeerTable(benchmark::State& state)
{
    EnsureApp();
    const int depth = static_cast<int>(state.range(0));
    CSymbolData& symbol = FillBook(depth);
    QStandardItemModel model(0, 3);
    QTableView view;
    view.setModel(&model);
    view.verticalHeader()->hide();
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height());
    view.resize(260, 2300);
    view.show();
    QCoreApplication::processEvents();
    long i = 0;
    char text[32];
    for (auto _ : state)
    {
        Change(symbol, depth, ++i);
        const std::vector<PeerRow> rows = RebuildMap(symbol);
        model.setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        {
            std::snprintf(text, sizeof text, "%.2f", rows[r].price);
            model.setData(model.index(r, 0), QString::fromLatin1(rows[r].name));
            model.setData(model.index(r, 1), QString::fromLatin1(text));
            model.setData(model.index(r, 2), rows[r].size);
            model.setData(model.index(r, 0), QColor(0xA0, 0xFF, 0xFF), Qt::BackgroundRole);
        }
        view.viewport()->repaint();
    }
}

// Level-2 packets of XAA: one market maker's bid after another, the size changing.
std::vector<std::vector<uint8_t>> BurstStream()
{
    std::vector<std::vector<uint8_t>> stream;
    for (int i = 0; i < 1000; ++i)
    {
        simserver::WireWriter w = simserver::WireWriter::ByteType(11);
        w.Str("XAA").Byte(1);
        w.Int(static_cast<int32_t>(Code(i % 100))).Byte(0x80);
        w.Price(50.0 - 0.01 * (i % 100)).Qty(100 + i % 5000).Byte('A').Delta(kBase + i, kBase);
        stream.push_back(w.Finish());
    }
    return stream;
}

// The handlers look at every 25th packet: 25 packets a second later end the burst, so that a
// case run after a burst case (random interleaving) paints at once as it should.
void EndBurst(CQuoteMessageHandlers& handlers, const std::vector<std::vector<uint8_t>>& stream)
{
    platform::FixedClock later(0);
    later.SetTicks(platform::TickCount() + 1000);
    platform::SetClock(&later);
    for (std::size_t i = 0; i < 25; ++i)
        handlers.DispatchQuote(reinterpret_cast<const char*>(stream[i].data()),
                               static_cast<int>(stream[i].size()));
    platform::SetClock(nullptr);
}

// The packets a burst case handled and the paint events per 1,000 of them.
void ReportPackets(benchmark::State& state, long packets, long paints)
{
    state.SetItemsProcessed(packets);
    state.counters["paints/1000"] =
        packets > 0 ? 1000.0 * static_cast<double>(paints) / static_cast<double>(packets) : 0;
}

// Our montage under the burst. With deferred, the quote handlers' burst flag leaves the
// panel's repaint to the montage's idle update; without, the panel is repainted after every
// packet (the same panel with its burst handling switched off: a reference line, not a peer).
void BurstOurs(benchmark::State& state, bool deferred)
{
    EnsureApp();
    FillBook(100);
    Montage m(0);
    const std::vector<std::vector<uint8_t>> stream = BurstStream();
    CQuoteMessageHandlers handlers;
    handlers.SetTimeBase(kBase);
    platform::PromptHold hold;
    PaintCounter counter(m.panel);
    long packets = 0;
    for (auto _ : state)
    {
        const std::vector<uint8_t>& p = stream[static_cast<std::size_t>(packets % 1000)];
        handlers.DispatchQuote(reinterpret_cast<const char*>(p.data()), static_cast<int>(p.size()));
        if (!deferred)
            m.panel->repaint();
        if (++packets % 100 == 0)
            Montage::Settle();
    }
    Montage::Settle();
    EndBurst(handlers, stream);
    Montage::Settle();
    ReportPackets(state, packets, counter.paints);
    state.counters["rows"] = static_cast<double>(m.panel->GetLines(0).size());
}

void BM_Burst_Ours(benchmark::State& state)
{
    BurstOurs(state, true);
}
void BM_Burst_EachPacket(benchmark::State& state)
{
    BurstOurs(state, false);
}

struct PeerQuote
{
    std::uint32_t code;
    double price;
    int size;
};

// One side of the peer's book for a QTableView: every quote in a vector kept in the panel's
// order (best price first, the larger size first at a price), the first kRows as rows, each
// row coloured by its price band. A change that keeps a quote's place signals dataChanged for
// the cells it changed; any other change signals a new layout. The view repaints what changed once
// per pass of the event loop.
class PeerBookModel : public QAbstractTableModel
{
public:
    PeerBookModel(bool ask, const st_Lv2Settings& settings) : m_ask(ask), m_settings(settings) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : std::min(static_cast<int>(m_quotes.size()), kRows);
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* const kBid[] = {"MMID", "BID", "SIZE"};
        static const char* const kAsk[] = {"MMID", "ASK", "SIZE"};
        return QString::fromLatin1((m_ask ? kAsk : kBid)[section]);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const PeerQuote& q = m_quotes[static_cast<std::size_t>(index.row())];
        switch (role)
        {
        case Qt::DisplayRole:
            return Text(q, index.column());
        case Qt::BackgroundRole:
            return m_back[static_cast<std::size_t>(index.row())];
        case Qt::ForegroundRole:
            return m_fore[static_cast<std::size_t>(index.row())];
        default:
            return {};
        }
    }
    static QString Text(const PeerQuote& q, int column)
    {
        switch (column)
        {
        case 0: {
            char name[5] = {};
            std::memcpy(name, &q.code, 4);
            return QString::fromLatin1(name);
        }
        case 1:
            return QString::number(q.price, 'g', 10);
        default:
            return QString::number(q.size);
        }
    }

    void Fill(const std::vector<PeerQuote>& quotes)
    {
        beginResetModel();
        m_quotes = quotes;
        std::stable_sort(m_quotes.begin(), m_quotes.end(),
                         [this](const PeerQuote& a, const PeerQuote& b) { return Before(a, b); });
        Colour();
        endResetModel();
    }

    // A full change of a market maker's quote; a price of 0 or a size of 0 takes it out.
    void Apply(std::uint32_t code, double price, int size)
    {
        auto at = std::find_if(m_quotes.begin(), m_quotes.end(),
                               [code](const PeerQuote& q) { return q.code == code; });
        const bool remove = price == 0.0 || size == 0;
        const PeerQuote changed{code, price, size};
        if (at != m_quotes.end() && !remove && Fits(at, changed))
        {
            const bool repriced = at->price != price;
            *at = changed;
            const int row = static_cast<int>(at - m_quotes.begin());
            if (repriced)
                Recolour(row);
            else if (row < kRows)
                emit dataChanged(index(row, 2), index(row, 2)); // the size cell alone
            return;
        }
        if (at == m_quotes.end() && remove)
            return;
        const int before = rowCount();
        std::vector<PeerQuote> next = m_quotes;
        if (at != m_quotes.end())
            next.erase(next.begin() + (at - m_quotes.begin()));
        if (!remove)
            next.insert(std::upper_bound(next.begin(), next.end(), changed,
                                         [this](const PeerQuote& a, const PeerQuote& b) {
                                             return Before(a, b);
                                         }),
                        changed);
        if (std::min(static_cast<int>(next.size()), kRows) != before)
        {
            beginResetModel();
            m_quotes = std::move(next);
            Colour();
            endResetModel();
            return;
        }
        emit layoutAboutToBeChanged();
        m_quotes = std::move(next);
        Colour();
        emit layoutChanged();
    }

private:
    bool Before(const PeerQuote& a, const PeerQuote& b) const
    {
        if (a.price != b.price)
            return m_ask ? a.price < b.price : a.price > b.price;
        return a.size > b.size;
    }
    // Whether the changed quote may stay where the old one is.
    bool Fits(std::vector<PeerQuote>::const_iterator at, const PeerQuote& changed) const
    {
        return (at == m_quotes.begin() || !Before(changed, *(at - 1))) &&
               (at + 1 == m_quotes.end() || !Before(*(at + 1), changed));
    }
    void Colour()
    {
        const std::size_t rows = static_cast<std::size_t>(rowCount());
        m_back.resize(rows);
        m_fore.resize(rows);
        Lv2ColourGroups groups(m_settings.ColorBand);
        for (std::size_t r = 0; r < rows; ++r)
        {
            const COLORREF back = m_settings.Brand[groups.Next(m_quotes[r].price)];
            m_back[r] = QBrush(platform::ToQColor(back));
            m_fore[r] = QBrush(platform::ToQColor(CSystem::GetContrastColor(back)));
        }
    }
    // A price changed in place: the row and every row whose band it moved.
    void Recolour(int row)
    {
        const std::vector<QBrush> old = m_back;
        Colour();
        int first = row;
        int last = row;
        for (int r = 0; r < static_cast<int>(old.size()); ++r)
        {
            if (old[static_cast<std::size_t>(r)] != m_back[static_cast<std::size_t>(r)])
            {
                first = std::min(first, r);
                last = std::max(last, r);
            }
        }
        if (first < kRows)
            emit dataChanged(index(first, 0), index(std::min(last, kRows - 1), 2));
    }

    bool m_ask;
    const st_Lv2Settings& m_settings;
    std::vector<PeerQuote> m_quotes;
    std::vector<QBrush> m_back;
    std::vector<QBrush> m_fore;
};

// The peer's level-2 window: the bid and ask tables side by side, fed by decoding the packets.
struct PeerBook
{
    st_Lv2Settings settings;
    QWidget window;
    PeerBookModel models[2] = {{false, settings}, {true, settings}};
    QTableView views[2];
    std::int32_t timeBase = kBase;

    PeerBook()
    {
        settings.Load(GetSystem());
        settings.Lv2Tier = 1000; // as the montage's panel is set
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int side = 0; side < 2; ++side)
        {
            QTableView& view = views[side];
            view.setModel(&models[side]);
            view.verticalHeader()->hide();
            view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height());
            view.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            layout->addWidget(&view);
        }
        window.resize(520, 2300);
        window.show();
    }

    // The side's quotes from the symbol's book, as the montage opens on it.
    void Load(const CSymbolData& symbol)
    {
        for (int side = 0; side < 2; ++side)
        {
            std::vector<PeerQuote> quotes;
            for (const st_BookEntry* e = (side == 0 ? symbol.m_lv2Bid : symbol.m_lv2Ask).GetFirst();
                 e != nullptr; e = e->next)
                quotes.push_back({e->code, e->price, e->size});
            models[side].Fill(quotes);
        }
    }

    // A level-2 packet of the shown symbol: its changes into the book.
    void Decode(const std::vector<uint8_t>& bytes)
    {
        CPacket pkt;
        pkt.Attach(reinterpret_cast<const char*>(bytes.data()), 3);
        char name[16];
        pkt.GetStrWhole(name, sizeof name);
        if (std::strcmp(name, "XAA") != 0)
            return;
        const int count = pkt.GetByte();
        double previous = 0;
        for (int i = 0; i < count && !pkt.HasError(); ++i)
        {
            const auto code = static_cast<std::uint32_t>(pkt.GetInt());
            const std::uint8_t change = pkt.GetByte();
            if (!(change & 0x80))
                return; // only whole quotes in this stream
            const double price = pkt.GetPrice(previous);
            const auto size = static_cast<int>(pkt.GetQty());
            pkt.GetByte();
            pkt.GetDelta(timeBase);
            if (!pkt.HasError())
                models[change & 0x01].Apply(code, price, size);
        }
    }
};

void BM_Burst_PeerModel(benchmark::State& state)
{
    EnsureApp();
    CSymbolData& symbol = FillBook(100);
    PeerBook book;
    book.Load(symbol);
    const std::vector<std::vector<uint8_t>> stream = BurstStream();
    QCoreApplication::processEvents();
    PaintCounter counter(book.views[0].viewport());
    long packets = 0;
    for (auto _ : state)
    {
        book.Decode(stream[static_cast<std::size_t>(packets % 1000)]);
        if (++packets % 100 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    ReportPackets(state, packets, counter.paints);
    state.counters["rows"] = book.models[0].rowCount();

    // The same packets through the quote handlers: the table must show the rows the panel
    // would, with the same texts.
    FillBook(100);
    CQuoteMessageHandlers handlers;
    handlers.SetTimeBase(kBase);
    for (long i = 0; i < packets; ++i)
    {
        const std::vector<uint8_t>& p = stream[static_cast<std::size_t>(i % 1000)];
        handlers.DispatchQuote(reinterpret_cast<const char*>(p.data()), static_cast<int>(p.size()));
    }
    const std::vector<Lv2Line> lines = Lv2View(book.settings).Side(0, &symbol, nullptr, 0, kRows);
    EndBurst(handlers, stream);
    const PeerBookModel& model = book.models[0];
    bool same = static_cast<int>(lines.size()) == model.rowCount();
    for (int r = 0; same && r < model.rowCount(); ++r)
    {
        const Lv2Line& line = lines[static_cast<std::size_t>(r)];
        same = model.data(model.index(r, 0), Qt::DisplayRole).toString().toStdString() ==
                   line.cells[st_Lv2Settings::kColName] &&
               model.data(model.index(r, 1), Qt::DisplayRole).toString().toStdString() ==
                   line.cells[st_Lv2Settings::kColPrice] &&
               model.data(model.index(r, 2), Qt::DisplayRole).toString().toStdString() ==
                   line.cells[st_Lv2Settings::kColSize] &&
               model.data(model.index(r, 0), Qt::BackgroundRole).value<QBrush>().color() ==
                   platform::ToQColor(line.back);
    }
    if (!same)
        state.SkipWithError("the table's rows differ from the panel's");
}

BENCHMARK(BM_Update_Ours)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_Update_PeerMap)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_Update_PeerTable)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_Burst_Ours);
BENCHMARK(BM_Burst_PeerModel);
BENCHMARK(BM_Burst_EachPacket);

} // namespace
