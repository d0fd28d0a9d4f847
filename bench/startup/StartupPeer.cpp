// The peer bench_startup starts: a bare Qt widget program, linking Qt alone, that paints the
// kind of desktop ours paints as a Qt engineer would write it. A main window maximised on the
// screen with a menu bar, two tool bars and a status bar; in its MDI area one sub-window per
// window line of the demo's desktop description (at the line's place and size), each a
// QTableView over a table model of a few rows of short texts.
//   bench_startup_peer DESKTOP_TEXT [Qt options]: prints "painted" when the event loop is
//       about to wait after the first paint; answers "sync" lines "synced 0"; the process ends
//       when its input closes.
//   bench_startup_peer bare [Qt options]: the same for the barest Qt widget program, one
//       empty 800x600 window: the floor of any Qt program's start.
#include "PaintReport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A few rows of the texts a trading window shows: symbols, prices, sizes, times.
class RowsModel : public QAbstractTableModel
{
public:
    explicit RowsModel(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 12; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column())
        {
        case 0:
            return QStringLiteral("XA%1").arg(QChar('A' + index.row()));
        case 1:
            return QString::number(10.0 + index.row() * 0.01, 'f', 2);
        case 2:
            return QString::number(100 * (index.row() + 1));
        case 3:
            return QStringLiteral("09:30:%1").arg(index.row(), 2, 10, QChar('0'));
        default:
            return QStringLiteral("ECN%1").arg(index.column());
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        static const char* const kNames[] = {"Symbol", "Price", "Size", "Time", "MM", "Route"};
        return QString::fromLatin1(kNames[section]);
    }
};

struct WindowLine
{
    std::string name;
    QRect place;
};

// The window lines of the desktop description: class, icon, symbol, left, top, width, height.
std::vector<WindowLine> ReadDesktop(const char* path)
{
    std::vector<WindowLine> windows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        WindowLine window;
        std::string icon;
        std::string symbol;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        if (fields >> window.name >> icon >> symbol >> left >> top >> width >> height)
        {
            window.place = QRect(left, top, width, height);
            windows.push_back(window);
        }
    }
    return windows;
}

void BuildMainWindow(QMainWindow& window, const std::vector<WindowLine>& desktop)
{
    for (const char* title : {"&File", "&Trade", "&Quotes", "&Setup", "&Window", "&Help"})
    {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        for (const char* item : {"&Open", "&Save", "&Close", "&Settings"})
            menu->addAction(QString::fromLatin1(item));
    }
    QToolBar* top = window.addToolBar(QStringLiteral("ToolBar1"));
    for (const char* text : {"Logon", "Logout", "Montage", "Time/Sale", "Chart", "Viewer", "Orders",
                             "Positions", "Trades", "Accounts", "Event Log", "Alerts", "Messages"})
        top->addAction(QString::fromLatin1(text));
    auto* left = new QToolBar(QStringLiteral("ToolBar2"));
    window.addToolBar(Qt::LeftToolBarArea, left);
    for (const char* text :
         {"Top List", "L1 Ticker", "Options", "News", "Market Clock", "Basket", "Hot Key"})
        left->addAction(QString::fromLatin1(text));
    for (const char* text : {"SIM.trader1", "Trader", "09:30:00", "Connected"})
        window.statusBar()->addPermanentWidget(new QLabel(QString::fromLatin1(text)));

    auto* area = new QMdiArea;
    window.setCentralWidget(area);
    for (const WindowLine& line : desktop)
    {
        auto* table = new QTableView;
        table->setModel(new RowsModel(table));
        table->verticalHeader()->hide();
        QMdiSubWindow* sub = area->addSubWindow(table);
        sub->setWindowTitle(QString::fromStdString(line.name));
        sub->setGeometry(line.place);
        sub->show();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: bench_startup_peer DESKTOP_TEXT|bare [Qt options]\n");
        return 2;
    }
    const std::string desktop = argv[1];
    // Qt takes the options after the description; argv[0] stays the program.
    argv[1] = argv[0];
    int qtArgc = argc - 1;
    startup::PaintCountingApp qt(qtArgc, argv + 1);
    bool painted = false;
    qt.onPaint = [&painted] { painted = true; };
    startup::ReportFromEventLoop([&painted] { return painted; }, [] { return 0u; });
    if (desktop == "bare")
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        return QApplication::exec();
    }
    QMainWindow window;
    BuildMainWindow(window, ReadDesktop(desktop.c_str()));
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    return QApplication::exec();
}
