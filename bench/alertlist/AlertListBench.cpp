// The alert list refills all its rows on every order event: refills per second over 1,000
// items. Ours: wndAlert::Fill (cut to the heading, a row per item, columns sized). Two peers,
// each a QTableView whose columns are then sized to their contents: "PeerModel", a table model
// over a vector of the rows' texts, given the new rows inside one model reset; "PeerItems", a
// QStandardItemModel emptied and given the rows by one appendRow each while the view is
// attached. The ratio is taken against the faster. Both sides repaint after every refill.
#include "AlertListModel.h"
#include "CAlertManager.h"
#include "CCfgFile.h"
#include "CSystem.h"
#include "OffscreenApp.h"
#include "TextRowsModel.h"
#include "wndAlert.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kItems = 1000;

CAlertManager& Manager()
{
    static CAlertManager* manager = [] {
        bench::EnsureOffscreenApplication("bench_alertlist");
        Tovalin_GetCfg()->RmAll();
        auto* made = new CAlertManager;
        for (int id = 1; id <= kItems; ++id)
        {
            auto* item = new st_Alert;
            item->id = id;
            item->flags = st_Alert::kEnable | (id % 3 ? st_Alert::kShowWindow : st_Alert::kSound);
            std::snprintf(item->name, sizeof item->name, "alert %d", id);
            std::snprintf(item->symbol, sizeof item->symbol, "S%03d", id % 600);
            std::snprintf(item->condition, sizeof item->condition, "B4%d.%02d,V5%d", 10 + id % 90,
                          id % 100, 1000 * id);
            made->m_items.Add(id, item);
        }
        return made;
    }();
    return *manager;
}

void Refill_Ours(benchmark::State& state)
{
    Manager();
    wndAlert wnd;
    wnd.resize(800, 400);
    wnd.show();
    for (auto _ : state)
    {
        wnd.Fill();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

void Refill_PeerModel(benchmark::State& state)
{
    using Model = bench::TextRowsModel<triggers::kAlertColumns>;
    CAlertManager& manager = Manager();
    Model model;
    QTableView view;
    view.setModel(&model);
    view.resize(800, 400);
    view.show();
    for (auto _ : state)
    {
        std::vector<Model::Row> rows;
        rows.reserve(static_cast<std::size_t>(manager.m_items.GetCount()));
        for (auto* node = manager.m_items.GetFirst(); node; node = manager.m_items.GetNext(node))
        {
            const auto texts = triggers::AlertRowTexts(*node->value);
            Model::Row& row = rows.emplace_back();
            for (std::size_t column = 0; column < texts.size(); ++column)
                row[column] = QString::fromLatin1(texts[column].c_str());
        }
        model.Reset(std::move(rows));
        view.resizeColumnsToContents();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

void Refill_PeerItems(benchmark::State& state)
{
    CAlertManager& manager = Manager();
    QStandardItemModel model(0, triggers::kAlertColumns);
    QTableView view;
    view.setModel(&model);
    view.resize(800, 400);
    view.show();
    for (auto _ : state)
    {
        model.setRowCount(0);
        for (auto* node = manager.m_items.GetFirst(); node; node = manager.m_items.GetNext(node))
        {
            QList<QStandardItem*> row;
            for (const std::string& text : triggers::AlertRowTexts(*node->value))
                row.append(new QStandardItem(QString::fromLatin1(text.c_str())));
            row.front()->setData(node->value->id);
            model.appendRow(row);
        }
        view.resizeColumnsToContents();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(Refill_Ours)->Name("Refill/Ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Refill_PeerModel)->Name("Refill/PeerModel")->Unit(benchmark::kMillisecond);
BENCHMARK(Refill_PeerItems)->Name("Refill/PeerItems")->Unit(benchmark::kMillisecond);
