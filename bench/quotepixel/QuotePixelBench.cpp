// What a trader sees: level 1 packets of one symbol (time, bid, ask; the bid moves every
// packet) written at a steady rate to a loopback socket, and the time from each write to the
// end of the first paint that shows that packet's quote or a newer one; p50 and p99 in
// microseconds (the run's time is the p50), and the GUI thread's CPU per 1,000 packets.
// Ours: the program's quote road (one I/O thread, the hidden socket window, the quote
// handlers, the symbol store, the level 1 bus) with a montage (level 1, level 2 and trade
// panels), a time and sale window and a market viewer open on the symbol; windows repaint from
// the idle passes the program runs when its event loop is about to wait, and a packet counts
// as shown when the montage's level 1 panel has painted after an idle pass that saw it.
// Two peers, each a plain Qt program: a thread reads the socket and cuts the packets, and the
// GUI thread writes a packet's bid into a QLabel and its bid and ask into a QTableView's row;
// a packet counts as shown when the label has painted its text. "PeerPerRead" drains what one
// read returns, cuts every packet of it and posts one queued call with the newest packet's
// number; "PeerPerPacket" posts a queued call per packet (what a queued signal posts). The
// ratio is taken against the faster. The peers take bid and ask from the packet number rather
// than decoding the prices, which only favours them.

#include "CMainFrame.h"
#include "CMktViewGrid.h"
#include "CQuoteManager.h"
#include "CSymbolData.h"
#include "CWndFrm.h"
#include "EventLoopWait.h"
#include "LoopbackFeed.h"
#include "Lv1Panel.h"
#include "MontageWindows.h"
#include "NetService.h"
#include "NumberFormat.h"
#include "SocketMsgWnd.h"
#include "WireWriter.h"
#include "frmMktViewer.h"
#include "frmTimeSell.h"
#include "frmTrade.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using bench::LoopbackFeed;
using bench::NowNs;
using bench::RunUntil;

constexpr int kWarmUp = 1000;
constexpr std::chrono::seconds kTimeout(60);
const char kSymbol[] = "PIXQ";

int64_t GuiCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The quote of packet seq: the bid moves a cent every packet.
double BidOf(int seq)
{
    return 10.0 + static_cast<double>(seq % 500) / 100.0;
}

// Packet seq: its number in the time field, then the ask and the bid.
std::vector<uint8_t> Level1Packet(int seq)
{
    return simserver::WireWriter::ByteType(10)
        .Str(kSymbol)
        .Word(CSymbolData::kTime | CSymbolData::kAsk | CSymbolData::kBid)
        .Int(seq)
        .Price(BidOf(seq) + 0.02)
        .Price(BidOf(seq))
        .Finish();
}

// Calls back after every paint event has been handled, so a paint's time is its end.
class BenchApp : public QApplication
{
public:
    using QApplication::QApplication;
    std::function<void(QObject*)> afterPaint;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool paint = event->type() == QEvent::Paint;
        const bool done = QApplication::notify(receiver, event);
        if (paint && afterPaint)
            afterPaint(receiver);
        return done;
    }
};

BenchApp& App()
{
    // Kept to the end of the process: Qt's own statics go before a static application would.
    static BenchApp* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_quotepixel";
        static char* argv[] = {name, nullptr};
        auto* made = new BenchApp(argc, argv);
        InitSymbolStore(200);
        return made;
    }();
    return *app;
}

// The paints of the watched widget, each with the newest packet it shows.
struct Paints
{
    struct Paint
    {
        int64_t endNs;
        int shown;
    };
    std::vector<Paint> list;
    int shown = -1;

    void Add(int seq)
    {
        list.push_back({NowNs(), seq});
        shown = std::max(shown, seq);
    }

    // Every packet's time from its write to the first paint that shows it or a newer one,
    // leaving out the first kWarmUp packets (connection start-up).
    void Report(benchmark::State& state, const LoopbackFeed& feed, int count, int64_t guiCpuNs)
    {
        std::vector<int64_t> ns;
        std::size_t paint = 0;
        for (int seq = kWarmUp; seq < count; ++seq)
        {
            while (paint < list.size() && list[paint].shown < seq)
                ++paint;
            if (paint == list.size())
                break;
            ns.push_back(list[paint].endNs - feed.SentAt(seq));
        }
        std::sort(ns.begin(), ns.end());
        auto at = [&](double q) {
            return ns.empty() ? 0.0 : ns[static_cast<std::size_t>(q * (ns.size() - 1))] / 1000.0;
        };
        state.counters["p50_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
        state.counters["paints/1000"] = 1000.0 * static_cast<double>(list.size()) / count;
        state.counters["gui_cpu_ms/1000"] = static_cast<double>(guiCpuNs) / 1e6 / count * 1000;
        state.SetIterationTime(at(0.5) / 1e6);
    }
};

void Ours(benchmark::State& state, int rate, int count)
{
    BenchApp& app = App();
    StartNetService();
    StartIoWorker();
    CreateSocketMsgWnd();
    MontageWindows::Start();
    CMainFrame frame;
    frame.OnCreate();
    frame.resize(1000, 800);
    frame.show();
    CSymbolData* symbol = GetSymbol(kSymbol, 1);
    symbol->m_time = -1;
    for (auto _ : state)
    {
        LoopbackFeed feed(count, Level1Packet);
        CQuoteManager manager;
        manager.Install();
        auto* montage = new frmTrade;
        montage->CreateWnd(frmTrade::kIconId, false);
        montage->SetSymbol(kSymbol);
        frmTimeSell timeSale;
        timeSale.resize(300, 500);
        timeSale.show();
        timeSale.SetSymbol(kSymbol);
        frmMktViewer viewer;
        viewer.LoadViewSettings(-1);
        viewer.GetGrid()->SetRowCount(2);
        viewer.SetRowSymbol(1, "", kSymbol);
        viewer.resize(900, 200);
        viewer.show();

        Paints paints;
        // The program's idle hook: the passes run when the loop is about to wait, and what
        // they push to the panels is the store as it stands then.
        int idleSeen = -1;
        QObject hook;
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, &hook, [&] {
                             idleSeen = symbol->m_time;
                             for (int pass = 0; pass < 64 && CWndFrm::ProcessIdleUpdates(pass);
                                  ++pass)
                             {
                             }
                         });
        QWidget* panel = montage->GetOrderEntryPanel();
        app.afterPaint = [&](QObject* receiver) {
            auto* widget = qobject_cast<QWidget*>(receiver);
            if (widget && (widget == panel || panel->isAncestorOf(widget)))
                paints.Add(idleSeen);
        };

        CQuoteServer& server = manager.GetServer(0);
        server.Connect("127.0.0.1", feed.Port());
        feed.Accept();
        RunUntil([&] { return server.GetState() >= CServerConn::kConnected; }, kTimeout);
        paints.list.clear();
        paints.shown = -1;
        const int64_t cpu = GuiCpuNs();
        feed.Start(rate);
        if (!RunUntil([&] { return paints.shown >= count - 1; }, kTimeout))
            state.SkipWithError("the last packet was never painted");
        const int64_t guiCpu = GuiCpuNs() - cpu;
        app.afterPaint = nullptr;
        server.Disconnect();
        QCoreApplication::processEvents();
        // A window made by CreateWnd goes when its frame closes.
        montage->GetHostFrame()->close();
        QCoreApplication::processEvents();
        paints.Report(state, feed, count, guiCpu);
    }
    StopNetService();
    FreeSymbolStore();
}

// The peer's window: a label with the bid and a table row with bid and ask.
struct PeerWindow
{
    QWidget window;
    QLabel* label = new QLabel(&window);
    QStandardItemModel model{1, 3};
    QTableView* table = new QTableView(&window);
    int labelSeq = -1;

    PeerWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(label);
        layout->addWidget(table);
        table->setModel(&model);
        model.setItem(0, 0, new QStandardItem(QString::fromLatin1(kSymbol)));
        model.setItem(0, 1, new QStandardItem);
        model.setItem(0, 2, new QStandardItem);
        window.resize(400, 200);
        window.show();
    }

    void Show(int seq)
    {
        char bid[kNumTextSize];
        char ask[kNumTextSize];
        PriceToStr(BidOf(seq), bid);
        PriceToStr(BidOf(seq) + 0.02, ask);
        label->setText(QString::fromLatin1(bid));
        labelSeq = seq;
        model.item(0, 1)->setText(QString::fromLatin1(bid));
        model.item(0, 2)->setText(QString::fromLatin1(ask));
    }
};

// How the peer's reader thread hands packets to the GUI thread.
enum class PeerPost
{
    PerRead,   // one queued call per socket read, with its newest packet
    PerPacket, // one queued call per packet
};

void Peer(benchmark::State& state, int rate, int count, PeerPost post)
{
    BenchApp& app = App();
    for (auto _ : state)
    {
        LoopbackFeed feed(count, Level1Packet);
        PeerWindow window;
        Paints paints;
        app.afterPaint = [&](QObject* receiver) {
            if (receiver == window.label)
                paints.Add(window.labelSeq);
        };
        const int fd = bench::ConnectLoopback(feed.Port());
        feed.Accept();
        QCoreApplication::processEvents();
        paints.list.clear();
        paints.shown = -1;
        const auto show = [&window](int seq) {
            QMetaObject::invokeMethod(
                &window.window, [&window, seq] { window.Show(seq); }, Qt::QueuedConnection);
        };
        std::thread reader([&] {
            if (post == PeerPost::PerPacket)
            {
                bench::ReadPacketNumbers(fd, count, show);
                return;
            }
            int newest = -1;
            bench::ReadPacketNumbers(
                fd, count, [&newest](int seq) { newest = seq; }, [&] { show(newest); });
        });
        const int64_t cpu = GuiCpuNs();
        feed.Start(rate);
        if (!RunUntil([&] { return paints.shown >= count - 1; }, kTimeout))
            state.SkipWithError("the last packet was never painted");
        const int64_t guiCpu = GuiCpuNs() - cpu;
        reader.join();
        close(fd);
        app.afterPaint = nullptr;
        QCoreApplication::processEvents();
        paints.Report(state, feed, count, guiCpu);
    }
}

void PeerPerRead(benchmark::State& state, int rate, int count)
{
    Peer(state, rate, count, PeerPost::PerRead);
}

void PeerPerPacket(benchmark::State& state, int rate, int count)
{
    Peer(state, rate, count, PeerPost::PerPacket);
}

const int g_registered =
    (bench::RegisterRateCases("QuoteToPixel", Ours,
                              {{"PerRead", PeerPerRead}, {"PerPacket", PeerPerPacket}}),
     0);

} // namespace
