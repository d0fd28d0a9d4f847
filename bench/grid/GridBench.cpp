// Our grid against QTableView over a QStandardItemModel, 10,000 rows by 12 columns: filling,
// inserting at the top, a numeric sort, a full repaint, single-cell updates, deleting all
// rows, and the heap the filled table takes (reported as "ns" = bytes, manual time): the bytes
// in use, mapped blocks included, after an untimed table of the same size came and went. Our
// cells come from a pool that keeps the slots of cells that went, so the heap does not grow by
// them: each is counted as its slot, sizeof(CGridCell).
#include "CGridCell.h"
#include "CGridCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <random>

namespace {

// Data rows only; our grid gets one more for its headings.
constexpr int kRows = 10000;
constexpr int kCols = 12;
// Counted from 0, so the fourth column. Peer stores numbers instead of text in this column, so
// both sort benchmarks must use it.
constexpr int kSortCol = 3;

// Each benchmark calls this before it builds a widget, because Qt widgets need an application
// object first. The function's static makes later calls do nothing.
void EnsureApp()
{
    // Never destroyed: at exit Qt's own globals (the input devices of the shown windows) go
    // before a function's statics, and the application object's destructor would use them.
    static QApplication* app = [] {
        // Must come before the constructor below, which picks the platform plugin from this
        // variable. The final 1 replaces a value already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QApplication holds a reference to argc and uses argv for as long as it lives, so these
        // must be statics and not locals of the lambda.
        static int argc = 1;
        static char name[] = "bench_grid";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

// The text of a cell: a price-like number, the same for both sides.
const char* CellText(int row, int col)
{
    // One buffer for all calls: the next call overwrites the text, so a caller must use or copy it
    // before asking for another.
    static char buf[32];
    static std::mt19937 rng(7);
    (void)row;
    // A draw of 12345 in column 3 gives 123.45 + 3 = "126.45". The largest value is 999.99 + 11 =
    // "1010.99", well within the buffer.
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(rng() % 100000) / 100.0 + col);
    return buf;
}

std::unique_ptr<CGridCtrl> MakeGrid()
{
    // Row 0 takes the headings, so the data sits in rows 1 to kRows and grid row r stands beside
    // row r - 1 of the peer's model.
    auto grid = std::make_unique<CGridCtrl>(kRows + 1, kCols, 1, 0);
    for (int col = 0; col < kCols; ++col)
    {
        grid->SetItemText(0, col, "Heading");
    }
    for (int row = 1; row <= kRows; ++row)
    {
        for (int col = 0; col < kCols; ++col)
        {
            grid->SetItemText(row, col, CellText(row, col));
        }
    }
    return grid;
}

// The peer's filled table. The view does not own its model, so the model is declared first:
// members go in reverse order, and the view is gone before the model it points to.
struct Peer
{
    std::unique_ptr<QStandardItemModel> model = std::make_unique<QStandardItemModel>(kRows, kCols);
    std::unique_ptr<QTableView> view = std::make_unique<QTableView>();

    Peer()
    {
        for (int col = 0; col < kCols; ++col)
        {
            model->setHorizontalHeaderItem(col, new QStandardItem("Heading"));
        }
        for (int row = 0; row < kRows; ++row)
        {
            for (int col = 0; col < kCols; ++col)
            {
                auto* item = new QStandardItem;
                // fromLatin1 copies the characters, so the item does not depend on CellText's
                // shared buffer.
                item->setData(QString::fromLatin1(CellText(row, col)), Qt::DisplayRole);
                // The number replaces the string under the same role, which is also the model's
                // default sort role. As text, "1000.00" would sort before "99.00".
                if (col == kSortCol)
                {
                    // The peer sorts this column by number, as our numeric comparison does.
                    item->setData(std::atof(CellText(row, col)), Qt::DisplayRole);
                }
                // The model takes ownership of the item and deletes it with the row, so nothing
                // here frees it.
                model->setItem(row, col, item);
            }
        }
        view->setModel(model.get());
    }
};

void Fill_Ours(benchmark::State& state)
{
    EnsureApp();
    for (auto _ : state)
    {
        // The grid goes at the end of the loop body, so the time covers building and destroying
        // it.
        auto grid = MakeGrid();
        benchmark::DoNotOptimize(grid.get());
    }
}

void Fill_Peer(benchmark::State& state)
{
    EnsureApp();
    for (auto _ : state)
    {
        // As on our side, destruction is timed too, and so is creating the view and attaching it
        // to the model.
        Peer peer;
        benchmark::DoNotOptimize(peer.model.get());
    }
}

void InsertTop_Ours(benchmark::State& state)
{
    EnsureApp();
    auto grid = MakeGrid();
    for (auto _ : state)
    {
        // Row 1 is the first below the headings. The rows stay, so each insertion meets a table
        // one row longer than the last.
        grid->InsertRow("new", 1);
    }
}

void InsertTop_Peer(benchmark::State& state)
{
    EnsureApp();
    Peer peer;
    for (auto _ : state)
    {
        peer.model->insertRow(0);
    }
}

void NumericSort_Ours(benchmark::State& state)
{
    EnsureApp();
    auto grid = MakeGrid();
    grid->SetCompareFunction(&CGridCtrl::CompareNumeric);
    // The direction flips after each pass, so a sort does not just find the order the previous one
    // left. Six iterations give three passes each way.
    bool ascending = true;
    for (auto _ : state)
    {
        grid->SortItems(kSortCol, ascending);
        ascending = !ascending;
    }
}

void NumericSort_Peer(benchmark::State& state)
{
    EnsureApp();
    Peer peer;
    bool ascending = true;
    for (auto _ : state)
    {
        peer.model->sort(kSortCol, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    }
}

void Repaint_Ours(benchmark::State& state)
{
    EnsureApp();
    auto grid = MakeGrid();
    grid->resize(1000, 800);
    grid->show();
    // Lets the events of the first showing run before timing starts, so their layout and painting
    // are not counted.
    QApplication::processEvents();
    for (auto _ : state)
    {
        // repaint() paints before it returns, while update() would only queue a paint event and
        // leave the loop measuring next to nothing.
        grid->viewport()->repaint();
    }
}

void Repaint_Peer(benchmark::State& state)
{
    EnsureApp();
    Peer peer;
    peer.view->resize(1000, 800);
    peer.view->show();
    QApplication::processEvents();
    for (auto _ : state)
    {
        peer.view->viewport()->repaint();
    }
}

void CellUpdates_Ours(benchmark::State& state)
{
    EnsureApp();
    auto grid = MakeGrid();
    grid->resize(1000, 800);
    grid->show();
    QApplication::processEvents();
    // Runs on across iterations, so each batch of 1,000 continues where the last one stopped.
    int n = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i, ++n)
        {
            // Keeps to the top 30 data rows. For n = 31 this is row 2, column 7. The pair repeats
            // after 60 steps, the least common multiple of 30 and 12, so 60 different cells are
            // written.
            int row = 1 + n % 30;
            int col = n % kCols;
            grid->SetItemText(row, col, CellText(row, col));
            grid->RedrawCell(row, col);
        }
        // Inside the timed part, so that paint events still queued by the batch are paid for here.
        QApplication::processEvents();
    }
}

void CellUpdates_Peer(benchmark::State& state)
{
    EnsureApp();
    Peer peer;
    peer.view->resize(1000, 800);
    peer.view->show();
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i, ++n)
        {
            // The model's rows start at 0 without a heading row, so this is the same data row as 1
            // + n % 30 in our grid.
            int row = n % 30;
            int col = n % kCols;
            // No redraw call is needed: the item reports its change through the model, and the
            // view schedules the repaint itself.
            peer.model->item(row, col)->setText(QString::fromLatin1(CellText(row, col)));
        }
        QApplication::processEvents();
    }
}

void DeleteAll_Ours(benchmark::State& state)
{
    EnsureApp();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto grid = MakeGrid();
        state.ResumeTiming();
        grid->DeleteAllItems();
        state.PauseTiming();
        // Destroyed while the clock is stopped. Left to the end of the scope, the destructor would
        // run after ResumeTiming and be counted with the deletion.
        grid.reset();
        state.ResumeTiming();
    }
}

void DeleteAll_Peer(benchmark::State& state)
{
    EnsureApp();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto peer = std::make_unique<Peer>();
        state.ResumeTiming();
        // The row count is read before the removal starts. The column headings are not rows and
        // stay in the model.
        peer->model->removeRows(0, peer->model->rowCount());
        state.PauseTiming();
        peer.reset();
        state.ResumeTiming();
    }
}

// Relies on glibc's mallinfo2. Large blocks are mapped outside the arenas and appear only in
// hblkhd, so both fields are needed.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void HeapBytes_Ours(benchmark::State& state)
{
    EnsureApp();
    // One-time allocations made by the first table stay behind and are then part of `before`, not
    // charged to the measured table.
    MakeGrid().reset();
    for (auto _ : state)
    {
        std::size_t before = HeapInUse();
        auto grid = MakeGrid();
        // The heading row counts as well: 10,001 rows by 12 columns are 120,012 cells.
        const auto cells = static_cast<std::size_t>(grid->GetRowCount() * grid->GetColumnCount());
        // Manual time is given in seconds, so 1e-9 per byte makes 5,000,000 bytes show as
        // 5,000,000 ns. The heap is read while the grid still lives.
        state.SetIterationTime(
            static_cast<double>(HeapInUse() - before + cells * sizeof(CGridCell)) * 1e-9);
    }
}

void HeapBytes_Peer(benchmark::State& state)
{
    EnsureApp();
    std::make_unique<Peer>().reset();
    for (auto _ : state)
    {
        std::size_t before = HeapInUse();
        auto peer = std::make_unique<Peer>();
        // The peer's items are ordinary heap objects and already in the difference, so no slots
        // are added.
        state.SetIterationTime(static_cast<double>(HeapInUse() - before) * 1e-9);
    }
}

} // namespace

BENCHMARK(Fill_Ours)->Name("Fill/Ours")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Fill_Peer)->Name("Fill/Peer")->Unit(benchmark::kMillisecond)->Iterations(5);
// The count is fixed because every iteration lengthens the table: both sides go from 10,000 to
// 10,200 data rows and stay comparable.
BENCHMARK(InsertTop_Ours)->Name("InsertTop/Ours")->Iterations(200);
BENCHMARK(InsertTop_Peer)->Name("InsertTop/Peer")->Iterations(200);
BENCHMARK(NumericSort_Ours)->Name("NumericSort/Ours")->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(NumericSort_Peer)->Name("NumericSort/Peer")->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(Repaint_Ours)->Name("Repaint/Ours")->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(Repaint_Peer)->Name("Repaint/Peer")->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(CellUpdates_Ours)
    ->Name("CellUpdates1000/Ours")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);
BENCHMARK(CellUpdates_Peer)
    ->Name("CellUpdates1000/Peer")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);
BENCHMARK(DeleteAll_Ours)->Name("DeleteAll/Ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DeleteAll_Peer)->Name("DeleteAll/Peer")->Unit(benchmark::kMillisecond)->Iterations(3);
// UseManualTime makes the library report the value from SetIterationTime instead of the clock. No
// unit is set, so it prints in nanoseconds, which read as bytes.
BENCHMARK(HeapBytes_Ours)->Name("HeapBytes/Ours")->UseManualTime()->Iterations(1);
BENCHMARK(HeapBytes_Peer)->Name("HeapBytes/Peer")->UseManualTime()->Iterations(1);
