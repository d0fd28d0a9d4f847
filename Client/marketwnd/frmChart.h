#pragma once
// The chart window: one chart of the chart engine as its pane. It takes a symbol by linking,
// type-ahead, drag and drop and scripts, keeps the symbol's level 1, print and chart data
// subscriptions while it shows it, fetches the data the chart asks for, passes script words
// to the chart first, and keeps the symbol and the chart's settings in desktop files.
// GUI thread; the chart's widget is its child and goes with it.

#include "CWndFrm.h"
#include "ChartEngine.h"

class CSymbolData;

class frmChart : public CWndFrm, public platform::ChartHost
{
public:
    static constexpr int kIconId = 133;
    static constexpr int kSymbolSize = 50;
    // The symbol field of the layout block: 50 bytes, 11 in layout versions before 14.
    static constexpr int kOldSymbolSize = 11;
    static const WndClass kClass;
    static constexpr int kChartWidth = 640;
    static constexpr int kChartHeight = 400;

    frmChart();
    ~frmChart() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    QSize sizeHint() const override { return {kChartWidth, kChartHeight}; }

    int GetChartHandle() const { return m_chart; }
    const char* GetChartSymbol() const { return m_symbol; }
    const char* GetRestoredSymbol() const { return m_restored; }

    // -1 for a symbol the chart does not take (an option, or too long), which changes
    // nothing; otherwise the chart shows it and keeps its kind and interval: 0.
    int SetSymbol(const char* symbol) override;
    void ChangeSymbol(const char* symbol, int kind, int interval);
    // Sends the chart's data request to the quote server of the symbol's chart data.
    void RequestChartData(const platform::ChartDataRequest& request);
    // Pushes the symbol's level 1 to the chart engine under the update mask; every level 1
    // change of every symbol comes here.
    static void SetLevel1Info(CSymbolData& symbol, int mask);

    // The chart's message: a data request, or the chart changed inside.
    int OnChartMessage(int code, const platform::ChartDataRequest* request) override;
    int OnScriptCmd(const char* statement) override;
    // After the layout block: the symbol (50 bytes, 11 before version 14).
    int SaveLayout(void* buffer, int max) override;
    int LoadLayout(const void* block, int length) override;
    // After the window's block: the chart's settings, then the symbol is set again.
    int SaveExtra(std::string& out) override;
    int LoadExtra(platform::LeReader& in) override;

protected:
    void OnDestroy() override;

private:
    void OnChartChanged();
    // Level 1, chart data and prints of the symbol; with pushLevel1 its level 1 goes to the
    // chart after the level 1 subscription.
    void SubscribeQuotes(bool pushLevel1);
    void PushLevel1();
    void UpdateCaption();
    void StopListening();
    static int OnTradingEvent(int channel, void* context, void* data, int argument);

    char m_symbol[kSymbolSize] = {};
    char m_restored[kSymbolSize] = {};
    int m_chart = 0;
    bool m_listening = false;
};
