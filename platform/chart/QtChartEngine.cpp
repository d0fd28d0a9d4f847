#include "QtChartEngine.h"

#include "ChartView.h"
#include "Prompts.h"

#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>

#include <vector>

namespace platform {

QtChartEngine::QtChartEngine()
{
    m_frame.setSingleShot(true);
    m_frame.setInterval(kFrameMs);
    QObject::connect(&m_frame, &QTimer::timeout, &m_context, [this] { Frame(); });
}

QtChartEngine::~QtChartEngine()
{
    m_frame.stop();
    // A view that outlives the engine would paint from it: they go first.
    std::vector<QPointer<ChartView>> views;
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
    QObject::connect(view, &QObject::destroyed, &m_context, [this, id] {
        m_views.erase(id);
        DestroyChart(id);
    });
    m_views[id] = view;
}

void QtChartEngine::OnChartDirty(ChartState& /*chart*/)
{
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
        chart->dirty = false;
        if (ChartView* view = GetView(id))
            view->update();
    }
}

void QtChartEngine::FillMenu(int id, QMenu& menu)
{
    ChartState* chart = FindChart(id);
    if (chart == nullptr)
        return;
    auto with = [this, id](auto action) {
        return [this, id, action] {
            if (ChartState* state = FindChart(id))
                action(*state);
        };
    };

    auto* kinds = new QActionGroup(&menu);
    for (int kind : {kChartLine, kChartOhlc, kChartCandle})
    {
        QAction* action = menu.addAction(KindName(kind));
        action->setCheckable(true);
        action->setChecked(chart->settings.kind == kind);
        kinds->addAction(action);
        QObject::connect(action, &QAction::triggered, &menu, with([this, kind](ChartState& c) {
                             ChangeType(c, kind, c.settings.interval);
                         }));
    }
    menu.addSeparator();
    auto* intervals = new QActionGroup(&menu);
    for (int interval : ChartSettings::kIntervals)
    {
        QAction* action = menu.addAction(QString::fromStdString(IntervalName(interval)));
        action->setCheckable(true);
        action->setChecked(chart->settings.interval == interval);
        intervals->addAction(action);
        QObject::connect(action, &QAction::triggered, &menu, with([this, interval](ChartState& c) {
                             ChangeType(c, c.settings.kind, interval);
                         }));
    }
    menu.addSeparator();
    QObject::connect(menu.addAction("Zoom In"), &QAction::triggered, &menu,
                     with([this](ChartState& c) { Zoom(c, 1); }));
    QObject::connect(menu.addAction("Zoom Out"), &QAction::triggered, &menu,
                     with([this](ChartState& c) { Zoom(c, -1); }));
    QAction* crosshair = menu.addAction("Crosshair");
    crosshair->setCheckable(true);
    crosshair->setChecked(chart->settings.crosshair);
    QObject::connect(crosshair, &QAction::triggered, &menu,
                     with([this](ChartState& c) { SetCrosshair(c, !c.settings.crosshair); }));
    QAction* volume = menu.addAction("Volume Pane");
    volume->setCheckable(true);
    volume->setChecked(chart->settings.volumePane);
    QObject::connect(volume, &QAction::triggered, &menu,
                     with([this](ChartState& c) { SetVolumePane(c, !c.settings.volumePane); }));

    QMenu* accounts = menu.addMenu("Accounts");
    auto* accountGroup = new QActionGroup(accounts);
    std::vector<std::string> names = AccountNames();
    names.insert(names.begin(), std::string());
    for (const std::string& name : names)
    {
        QAction* action = accounts->addAction(name.empty() ? QString("All Accounts")
                                                           : QString::fromStdString(name));
        action->setCheckable(true);
        action->setChecked(chart->settings.account == name);
        accountGroup->addAction(action);
        QObject::connect(action, &QAction::triggered, &menu,
                         with([this, name](ChartState& c) { SetAccount(c, name); }));
    }
    menu.addSeparator();
    QObject::connect(menu.addAction("Symbol..."), &QAction::triggered, &menu,
                     [this, id] { AskSymbol(id); });
    QObject::connect(menu.addAction("Save as Default"), &QAction::triggered, &menu,
                     with([this](ChartState& c) {
                         if (!SaveAsDefault(c))
                             MessageBox("The chart defaults could not be saved.");
                     }));
}

void QtChartEngine::AskSymbol(int id)
{
    ChartState* chart = FindChart(id);
    if (chart == nullptr)
        return;
    QInputDialog dialog(GetView(id));
    dialog.setWindowTitle("Chart Symbol");
    dialog.setLabelText("Symbol:");
    dialog.setTextValue(QString::fromLatin1(chart->symbol));
    ModalRequest request{"Chart Symbol",
                         [&dialog] { return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL; },
                         &dialog};
    const int answer = GetPrompts().RunModal(request);
    // The window may have closed while the question was open.
    chart = FindChart(id);
    if (answer != IDOK || chart == nullptr)
        return;
    const QByteArray text = dialog.textValue().toLatin1();
    if (!ChangeSymbol(*chart, text.constData()))
        MessageBox("Not a symbol a chart can show: " + text.toStdString());
}

} // namespace platform
