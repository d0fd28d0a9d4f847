// What a trader sees: level 1 packets of one symbol (time, bid, ask; the bid moves every
// packet) written at a steady rate to a loopback socket, and the time from each write to the
// end of the first paint that shows that packet's quote or a newer one; p50 and p99 in
// microseconds (the run's time is the p50), and the GUI thread's CPU per 1,000 packets.
// Both sides show the same windows with the same texts: a montage (a level 1 panel whose bid
// and ask change with every quote, an empty level 2 book of two sides, an order panel whose
// status line gives the symbol's bid and ask), an empty time and sale list (level 1 quotes
// make no prints) and a market viewer of 13 columns whose symbol row's bid and ask change.
// Ours: the program's quote road (one I/O thread, the hidden socket window, the quote
// handlers, the symbol store, the level 1 bus) with those windows open on the symbol; windows
// repaint from the idle passes the program runs when its event loop is about to wait, and a
// packet counts as shown when the montage's level 1 panel has painted after an idle pass that
// saw it.
// Two peers, each a plain Qt program: a thread reads the socket and cuts the packets, and the
// GUI thread writes the packet's texts into the same windows built of Qt widgets (QLabels for
// the level 1 prices and the status line, QTableViews over table models for the book sides,
// the prints and the viewer, whose bid and ask cells change with one dataChanged), so Qt
// repaints only the labels and cells that changed; a packet counts as shown when the level 1
// bid label has painted its text. "PeerPerRead" drains what one read returns, cuts every
// packet of it and posts one queued call with the newest packet's number; "PeerPerPacket"
// posts a queued call per packet (what a queued signal posts). The ratio is taken against the
// faster. The peers take bid and ask from the packet number rather than decoding the prices,
// which only favours them.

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
#include "TextRowsModel.h"
#include "WireWriter.h"
#include "frmMktViewer.h"
#include "frmTimeSell.h"
#include "frmTrade.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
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
        // they push to the panels is the store as it stands then. As in the program, the tool
        // bars take the commands' state first.
        int idleSeen = -1;
        QObject hook;
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, &hook, [&] {
                             idleSeen = symbol->m_time;
                             frame.UpdateToolBars();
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

// A strip of three fixed bands, as the level 1 row shows beside the prices.
class PeerStrip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int third = width() / 3;
        painter.fillRect(0, 0, third, height(), QColor(0xFF, 0xC0, 0xC0));
        painter.fillRect(third, 0, third, height(), Qt::white);
        painter.fillRect(2 * third, 0, width() - 2 * third, height(), QColor(0xC0, 0xFF, 0xC0));
    }
};

// A panel's layout: no margin, `spacing` between its widgets.
template <typename Layout> Layout* Tight(Layout* layout, int spacing)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The peer's windows, laid out as ours: a montage (a level 1 panel, two level 2 tables, an
// order panel with a status line), an empty time and sale table and a market viewer's table of
// 13 columns with the symbol's row. A quote sets the level 1 bid and ask labels, the status
// line and the viewer's bid and ask cells (one dataChanged for the two); the rest stays
// painted as it was.
struct PeerWindows
{
    static constexpr int kViewerColumns = 13;
    static constexpr int kViewerBid = 4;
    static constexpr int kViewerAsk = 5;

    QWidget montage;
    QLabel* bid = nullptr;
    QLabel* ask = nullptr;
    QLabel* status = nullptr;
    bench::TextRowsModel<3> bidBook;
    bench::TextRowsModel<3> askBook;
    QTableView timeSale;
    bench::TextRowsModel<4> prints;
    QTableView viewer;
    bench::TextRowsModel<kViewerColumns> viewerRows;
    int labelSeq = -1;

    PeerWindows()
    {
        auto* layout = new QVBoxLayout(&montage);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->setSpacing(2);
        layout->addWidget(MakeLevel1());
        layout->addWidget(MakeBook(), 1);
        layout->addWidget(MakeOrderPanel());
        montage.resize(440, 442);
        montage.show();

        prints.SetHeadings({QStringLiteral("Price"), QStringLiteral("Qty"), QStringLiteral("Time"),
                            QStringLiteral("Exch")});
        timeSale.setModel(&prints);
        timeSale.resize(300, 500);
        timeSale.show();

        viewerRows.SetHeadings(
            {QStringLiteral("Symbol"), QStringLiteral("Tick"), QStringLiteral("Change"),
             QStringLiteral("Last"), QStringLiteral("Bid"), QStringLiteral("Ask"),
             QStringLiteral("Size"), QStringLiteral("Volume"), QStringLiteral("High"),
             QStringLiteral("Low"), QStringLiteral("Open"), QStringLiteral("TodayClose"),
             QStringLiteral("PrevClose")});
        const QString zero = QStringLiteral("0");
        viewerRows.Reset({{QString::fromLatin1(kSymbol),
                           {},
                           {},
                           zero,
                           {},
                           {},
                           QStringLiteral("0 x 0"),
                           {},
                           zero,
                           zero,
                           zero,
                           zero,
                           zero}});
        viewer.setModel(&viewerRows);
        viewer.resize(900, 200);
        viewer.show();
    }

    QWidget* MakeLevel1()
    {
        auto* panel = new QWidget;
        auto* grid = Tight(new QGridLayout(panel), 2);
        auto* symbol = new QComboBox;
        symbol->setEditable(true);
        symbol->addItem(QString::fromLatin1(kSymbol));
        symbol->setFixedWidth(64);
        grid->addWidget(symbol, 0, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("H 0 - L 0")), 0, 2);
        grid->addWidget(new QLabel(QStringLiteral("PCL  0")), 0, 3);
        grid->addWidget(new QLabel(QStringLiteral("Last")), 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("0")), 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("Vol")), 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("Lv1")), 2, 0);
        // Fixed sizes: a new text repaints its label and asks the layout for nothing.
        bid = new QLabel;
        ask = new QLabel;
        for (QLabel* price : {bid, ask})
            price->setFixedSize(55, 14);
        grid->addWidget(bid, 2, 1);
        grid->addWidget(ask, 2, 2);
        auto* strip = new PeerStrip;
        strip->setFixedSize(136, 14);
        grid->addWidget(strip, 2, 3);
        return panel;
    }

    QWidget* MakeBook()
    {
        auto* book = new QWidget;
        auto* sides = Tight(new QHBoxLayout(book), 0);
        bidBook.SetHeadings(
            {QStringLiteral("MMID"), QStringLiteral("BID"), QStringLiteral("SIZE")});
        askBook.SetHeadings(
            {QStringLiteral("MMID"), QStringLiteral("ASK"), QStringLiteral("SIZE")});
        for (auto* model : {&bidBook, &askBook})
        {
            auto* view = new QTableView;
            view->setModel(model);
            view->verticalHeader()->hide();
            view->horizontalHeader()->setDefaultSectionSize(70);
            sides->addWidget(view);
        }
        return book;
    }

    QWidget* MakeOrderPanel()
    {
        auto* panel = new QWidget;
        auto* rows = Tight(new QVBoxLayout(panel), 2);
        // Fixed widths keep the rows as narrow as the montage's.
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(2);
        for (const char* text :
             {"BUY", "SELL", "SHRT", "SHRT", "CXL", "RPL", "", "", "P", "TMP", "Trigger"})
        {
            auto* button = new QPushButton(QString::fromLatin1(text));
            button->setFixedWidth(36);
            buttons->addWidget(button);
        }
        rows->addLayout(buttons);
        auto* entry = new QHBoxLayout;
        entry->setSpacing(2);
        for (QWidget* field :
             std::initializer_list<QWidget*>{new QSpinBox, new QLineEdit, new QDoubleSpinBox,
                                             new QComboBox, new QComboBox, new QComboBox})
        {
            field->setFixedWidth(64);
            entry->addWidget(field);
        }
        rows->addLayout(entry);
        auto* account = new QHBoxLayout;
        auto* accounts = new QComboBox;
        accounts->setFixedWidth(90);
        account->addWidget(accounts);
        for (const char* text : {"Lock Account", "NR", "ND+", "Box"})
            account->addWidget(new QCheckBox(QString::fromLatin1(text)));
        rows->addLayout(account);
        status = new QLabel;
        status->setAutoFillBackground(true);
        QPalette green = status->palette();
        green.setColor(QPalette::Window, QColor(0x80, 0xFF, 0x80));
        status->setPalette(green);
        status->setFixedSize(432, 18);
        rows->addWidget(status);
        return panel;
    }

    void Show(int seq)
    {
        char bidText[kNumTextSize];
        char askText[kNumTextSize];
        PriceToStr(BidOf(seq), bidText);
        PriceToStr(BidOf(seq) + 0.02, askText);
        const QString bidString = QString::fromLatin1(bidText);
        const QString askString = QString::fromLatin1(askText);
        bid->setText(bidString);
        ask->setText(askString);
        labelSeq = seq;
        status->setText(QString::fromLatin1(kSymbol) + QStringLiteral(" Bid:") + bidString +
                        QStringLiteral(" Ask:") + askString);
        auto& row = viewerRows.RowAt(0);
        row[kViewerBid] = bidString;
        row[kViewerAsk] = askString;
        viewerRows.SetRowChanged(0, kViewerBid, kViewerAsk);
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
        PeerWindows window;
        Paints paints;
        app.afterPaint = [&](QObject* receiver) {
            if (receiver == window.bid)
                paints.Add(window.labelSeq);
        };
        const int fd = bench::ConnectLoopback(feed.Port());
        feed.Accept();
        QCoreApplication::processEvents();
        paints.list.clear();
        paints.shown = -1;
        const auto show = [&window](int seq) {
            QMetaObject::invokeMethod(
                &window.montage, [&window, seq] { window.Show(seq); }, Qt::QueuedConnection);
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
