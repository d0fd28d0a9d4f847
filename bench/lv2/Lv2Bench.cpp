// The montage's level-2 book, one side of `depth` quotes (10, 100, 1,000). Each iteration
// changes one quote's size and repaints the side at once: ours merges the store's lists and
// paints the visible rows; PeerMap rebuilds a std::map of price levels from the same list and
// paints its rows with QPainter; PeerTable writes the same rows into a QStandardItemModel shown
// by a QTableView. Burst drives level-2 packets through the quote handlers at full speed, so the
// burst flag sets and the panel leaves its repaint to the montage's idle update (run every 100
// packets, as a drained socket would); its peer repaints the panel after every packet. The
// counter "paints/1000" is the panel's paint events per 1,000 packets.
#include "CLv2Panel.h"
#include "CMainFrame.h"
#include "CQuoteMessageHandlers.h"
#include "CSymbolData.h"
#include "MontageWindows.h"
#include "PromptHold.h"
#include "WireWriter.h"
#include "frmTrade.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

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

void Burst(benchmark::State& state, bool paintEach)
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
        if (paintEach)
            m.panel->repaint();
        if (++packets % 100 == 0)
            Montage::Settle();
    }
    Montage::Settle();
    state.SetItemsProcessed(packets);
    state.counters["paints/1000"] =
        packets > 0 ? 1000.0 * static_cast<double>(counter.paints) / static_cast<double>(packets)
                    : 0;
}

void BM_Burst_Ours(benchmark::State& state)
{
    Burst(state, false);
}
void BM_Burst_PeerEach(benchmark::State& state)
{
    Burst(state, true);
}

BENCHMARK(BM_Update_Ours)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_Update_PeerMap)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_Update_PeerTable)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_Burst_Ours);
BENCHMARK(BM_Burst_PeerEach);

} // namespace
