#pragma once
// The P/L report of one account or of all accounts (id 0): labels with the account summary,
// a grid with a row per symbol and the total row, "Automatically Refresh" (every 3 s), Refresh,
// Print and Export; a double click on a row lists its trades in a popup. The report itself is
// AccReport; this widget only shows it. GUI thread; owns its grid, timer and popup pair.

#include "AccReport.h"
#include "ControlTimers.h"
#include "GridOwner.h"

#include <QWidget>

#include <memory>
#include <string>

class CGridCtrl;
class CGridPopupFrame;
class CResizeLayout;
class CTradeListGrid;
class QCheckBox;
class QLabel;

class CAccReportWnd : public QWidget, public controls::GridOwner
{
public:
    static constexpr int kTemplateId = 429;
    static constexpr int IDC_GRID = 1662;
    static constexpr int IDC_AUTO_REFRESH = 1824;
    static constexpr int IDC_REFRESH = 1048;
    static constexpr int IDC_PRINT = 1663;
    static constexpr int IDC_EXPORT = 1665;
    static constexpr int kTimerId = 31;
    static constexpr int kRefreshMs = 3000;
    static constexpr const char* kPopupSection = "RptTradeWnd";
    // The total row's background and the colour of a loss.
    static constexpr unsigned kTotalBack = 0xB4B4B4;
    static constexpr unsigned kLossText = 0x0000FF;

    explicit CAccReportWnd(int accountId, QWidget* parent = nullptr);
    ~CAccReportWnd() override;

    int GetAccountId() const { return m_accountId; }
    void BuildReport();
    void OnTimer(int id);
    // A double click on a body row (the last is the total row).
    void OpenTrades(int row);
    // Closes the popup pair and stops the timer.
    void OnClose();

    CGridCtrl* GetGrid() const { return m_grid; }
    QCheckBox* GetAutoRefresh() const { return m_autoRefresh; }
    CTradeListGrid* GetTradeList() const { return m_tradeList; }
    CGridPopupFrame* GetPopup() const { return m_popup.get(); }
    // The label text of a control id.
    std::string LabelText(int id) const;
    bool IsTimerRunning() const { return m_timers.IsRunning(kTimerId); }
    // The body rows as text: cells joined by "|", a line each.
    std::string Dump() const;

    long OnGridNotify(const st_GridNotify& notify) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddLabel(int id, const char* caption, int x, int y);

    int m_accountId;
    CGridCtrl* m_grid = nullptr;
    QCheckBox* m_autoRefresh = nullptr;
    std::unique_ptr<CResizeLayout> m_layout;
    controls::ControlTimers m_timers;
    std::unique_ptr<CGridPopupFrame> m_popup;
    CTradeListGrid* m_tradeList = nullptr;
};
