/*
 * Gives each chart a widget, gathers repaints into frames and builds the chart's menu.
 * OnChartDirty starts a timer, and Frame then updates the views of the charts marked dirty.
 * Lifetime runs from the view: when its window destroys it, the destroyed signal drops the map
 * entry and destroys the chart. Menu actions and the symbol prompt hold a chart's id and look it
 * up again when they run.
 */
#include "QtChartEngine.h"

#include "ChartView.h"
#include "OwnedDialog.h"
#include "Prompts.h"

#include <QInputDialog>

#include <vector>

namespace platform {

QtChartEngine::QtChartEngine()
{
    m_frame.setSingleShot(true);
    m_frame.setInterval(kFrameMs);
    // m_context is the receiver, so the connection ends with it and no timeout calls into a
    // destroyed engine.
    QObject::connect(&m_frame, &QTimer::timeout, &m_context, [this] { Frame(); });
}

QtChartEngine::~QtChartEngine()
{
    m_frame.stop();
    // A view that outlives the engine would paint from it: they go first.
    std::vector<QPointer<ChartView>> views;
    // Deleting a view runs the destroyed handler, which erases from m_views, so the deleting loop
    // needs its own list. The QPointers turn null should one deletion take another view along.
    for (auto& [id, view] : m_views)
        views.push_back(view);
    for (QPointer<ChartView>& view : views)
        delete view.data();
}

ChartView* QtChartEngine::GetView(int chart) const
{
    auto it = m_views.find(chart);
    return it == m_views.end() ? nullptr : it->second.data();
}

void QtChartEngine::OnChartCreated(ChartState& chart, QWidget* parent, int childId)
{
    auto* view = new ChartView(*this, chart.id, parent);
    view->setObjectName(QString::number(childId));
    if (parent != nullptr)
        view->setGeometry(parent->contentsRect());
    const int id = chart.id;
    // The signal comes from QObject's destructor, when the ChartView part is already gone, so the
    // handler works from the copied id alone.
    QObject::connect(view, &QObject::destroyed, &m_context, [this, id] {
        m_views.erase(id);
        DestroyChart(id);
    });
    m_views[id] = view;
}

void QtChartEngine::OnChartDirty(ChartState& /*chart*/)
{
    // A running timer is left alone: restarting it on every change would put the repaint off for
    // as long as changes come less than 16 ms apart.
    if (!m_frame.isActive())
        m_frame.start();
}

void QtChartEngine::Frame()
{
    for (int id : ChartIds())
    {
        ChartState* chart = FindChart(id);
        if (chart == nullptr || !chart->dirty)
            continue;
        // Cleared even when the chart has no view, so the mark does not linger from frame to
        // frame.
        chart->dirty = false;
        if (ChartView* view = GetView(id))
            view->update();
    }
}

std::vector<MenuEntry> QtChartEngine::MenuEntries(int id)
{
    ChartState* chart = FindChart(id);
    if (chart == nullptr)
        return {};
    // Wraps an action so that it finds the chart by id when chosen; a chart closed while the menu
    // was open makes it do nothing.
    auto with = [this, id](auto action) {
        return [this, id, action] {
            if (ChartState* state = FindChart(id))
                action(*state);
        };
    };
    enum
    {
        kNoGroup,
        kKinds,
        kIntervals,
        kAccounts
    };

    std::vector<MenuEntry> entries;
    // The action reads the interval when it runs, so choosing a kind keeps the interval of that
    // moment; the interval entries below do the same with the kind.
    for (int kind : {kChartLine, kChartOhlc, kChartCandle})
        entries.push_back(MenuEntry::Choice(KindName(kind), with([this, kind](ChartState& c) {
                                                ChangeType(c, kind, c.settings.interval);
                                            }),
                                            chart->settings.kind == kind, kKinds));
    entries.push_back(MenuEntry::Separator());
    for (int interval : ChartSettings::kIntervals)
        entries.push_back(MenuEntry::Choice(
            IntervalName(interval),
            with([this, interval](ChartState& c) { ChangeType(c, c.settings.kind, interval); }),
            chart->settings.interval == interval, kIntervals));
    entries.push_back(MenuEntry::Separator());
    entries.push_back(MenuEntry::Command("Zoom In", with([this](ChartState& c) { Zoom(c, 1); })));
    entries.push_back(MenuEntry::Command("Zoom Out", with([this](ChartState& c) { Zoom(c, -1); })));
    entries.push_back(MenuEntry::Choice(
        "Crosshair", with([this](ChartState& c) { SetCrosshair(c, !c.settings.crosshair); }),
        chart->settings.crosshair, kNoGroup));
    entries.push_back(MenuEntry::Choice(
        "Volume Pane", with([this](ChartState& c) { SetVolumePane(c, !c.settings.volumePane); }),
        chart->settings.volumePane, kNoGroup));

    std::vector<MenuEntry> accounts;
    std::vector<std::string> names = AccountNames();
    // The empty name goes first: it is shown as "All Accounts" and, when chosen, is what
    // SetAccount gets.
    names.insert(names.begin(), std::string());
    for (const std::string& name : names)
        accounts.push_back(
            MenuEntry::Choice(name.empty() ? "All Accounts" : name,
                              with([this, name](ChartState& c) { SetAccount(c, name); }),
                              chart->settings.account == name, kAccounts));
    entries.push_back(MenuEntry::Submenu("Accounts", std::move(accounts)));
    entries.push_back(MenuEntry::Separator());
    entries.push_back(MenuEntry::Command("Symbol...", [this, id] { AskSymbol(id); }));
    entries.push_back(MenuEntry::Command("Save as Default", with([this](ChartState& c) {
                                             if (!SaveAsDefault(c))
                                                 MessageBox(
                                                     "The chart defaults could not be saved.");
                                         })));
    return entries;
}

void QtChartEngine::AskSymbol(int id)
{
    ChartState* chart = FindChart(id);
    if (chart == nullptr)
        return;
    OwnedDialog<QInputDialog> dialog(GetView(id));
    dialog->setWindowTitle("Chart Symbol");
    dialog->setLabelText("Symbol:");
    dialog->setTextValue(QString::fromLatin1(chart->symbol));
    const int answer = dialog.RunWith([](QInputDialog& ask) {
        ModalRequest request{"Chart Symbol",
                             [&ask] { return ask.exec() == QDialog::Accepted ? IDOK : IDCANCEL; },
                             &ask};
        return GetPrompts().RunModal(request);
    });
    // The window may have closed while the question was open.
    chart = FindChart(id);
    if (answer != IDOK || chart == nullptr)
        return;
    const QByteArray text = dialog->textValue().toLatin1();
    if (!ChangeSymbol(*chart, text.constData()))
        MessageBox("Not a symbol a chart can show: " + text.toStdString());
}

} // namespace platform
