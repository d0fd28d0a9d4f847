#pragma once
// The chart engine the program installs: the engine's logic with a widget per chart. A chart
// whose look changed is repainted at the next frame, at most 60 a second, whatever the rate
// of prints; a chart's menu changes it as the trader asks and tells its window. GUI thread;
// the views belong to their windows, and a chart goes when its view is destroyed.

#include "ChartCore.h"
#include "ContextMenu.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <unordered_map>
#include <vector>

namespace platform {

class ChartView;

class QtChartEngine : public ChartCore
{
public:
    static constexpr int kFrameMs = 16;

    QtChartEngine();
    ~QtChartEngine() override;

    ChartView* GetView(int chart) const;
    // The entries of the chart's menu, for the chart as it is now.
    std::vector<MenuEntry> MenuEntries(int chart);
    // "Symbol...": asks for a symbol through the prompt service and shows it.
    void AskSymbol(int chart);

protected:
    void OnChartCreated(ChartState& chart, QWidget* parent, int childId) override;
    void OnChartDirty(ChartState& chart) override;

private:
    void Frame();

    QObject m_context; // owns the connections that must end with the engine
    QTimer m_frame;
    std::unordered_map<int, QPointer<ChartView>> m_views;
};

} // namespace platform
