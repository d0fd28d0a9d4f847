#pragma once
// The risk control window: every account the user sees in one grid with its equity, margin,
// buying-power, fee and P&L figures and a summary row, coloured and sounded by thresholds,
// a loss alert against each account's maximum loss, the selected account's positions and the
// search panel (viewRiskCtrl). An MDI child that is not a CWndFrm: it keeps its settings
// under "RISK", its placement under "frmRiskCtrl", and asks the bulk feed for the symbols
// its accounts hold. GUI thread; lives as a child of its MDI frame.

#include "AppendFile.h"
#include "ContextMenu.h"
#include "CoverRun.h"
#include "GridOwner.h"
#include "MdiFormFrame.h"
#include "RiskAlarms.h"
#include "RiskColumns.h"
#include "RiskSettings.h"

#include <QPointer>
#include <QTimer>

#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CGridCtrl;
class CSymbolData;
class QSplitter;
class viewRiskCtrl;
struct st_Account;

class frmRiskCtrl : public MdiFormFrame, public controls::GridOwner
{
public:
    static constexpr const char* kClass = "frmRiskCtrl";
    static constexpr int kResource = 138;
    static constexpr int kRefreshTimer = 101;
    static constexpr int kBulkFeedFlags = 19;
    static constexpr int kRowHeight = 18;

    // Context menu commands.
    static constexpr int ID_MONTAGE = 32916;
    static constexpr int ID_IGNORE = 33000;
    static constexpr int ID_SORT_ASC = 32913;
    static constexpr int ID_SORT_DESC = 32914;
    static constexpr int ID_AUTO_FIT = 32779;
    static constexpr int ID_SHOW_ALL = 32912;
    static constexpr int ID_OVERNIGHT = 32782;
    static constexpr int ID_CONFIG = 32891;
    static constexpr int ID_RECORD = 32898;
    static constexpr int ID_REFRESH = 32910;
    static constexpr int ID_EXPORT = 32893;
    static constexpr int ID_CALCULATOR = 32783;
    static constexpr int ID_COVER = 32996;

    // The registered class's maker: a new window each time.
    static QWidget* CreateFrame(int iconId);
    // Every open risk window takes the symbols of one bulk-feed packet.
    static void OnBulkQuoteAll(std::span<CSymbolData* const> symbols);
    // The open risk windows, newest first.
    static std::vector<frmRiskCtrl*> OpenWindows();

    frmRiskCtrl();
    ~frmRiskCtrl() override;

    // Refills the rows of the accounts holding one of the symbols (and the detail of the
    // selected one).
    void OnBulkQuote(std::span<CSymbolData* const> symbols);
    // Reloads every account (training ones when the panel asks for them).
    void LoadAccounts();
    void Refresh();
    // Shows only the accounts named (those that are accounts).
    void Filter(const std::vector<std::string>& names);
    // Selects the account's row as a double click on the panel's list does.
    void SelectAccount(const std::string& name);
    // The positions of the account (0: none); userChange opens the linked order window.
    void ShowDetail(int accountId, bool userChange);
    bool OnCommand(int id);
    // The context menu's items after a right click on cell (row, col) of the grid.
    std::vector<std::pair<int, std::string>> MenuItems(CGridCtrl* grid, int row, int col);
    void OnCfgDialog();

    long OnGridNotify(const st_GridNotify& notify) override;

    CGridCtrl* AccountGrid() const;
    CGridCtrl* DetailGrid() const;
    viewRiskCtrl* Panel() const;
    const RiskSettings& Settings() const { return m_settings; }
    bool IsIgnored(const std::string& name) const { return m_ignored.count(name) != 0; }
    bool IsRecording() const { return m_record.IsOpen(); }
    int SelectedAccount() const { return m_selected; }
    int RefreshInterval() const { return m_timer.interval(); }
    const std::set<std::string>& Subscribed() const { return m_subscribed; }
    // The rows of accounts between the heading and the summary.
    int LastAccountRow() const;
    CoverRun& Cover() { return m_cover; }
    bool IsCoverTimerActive() const { return m_coverTimer.isActive(); }
    bool IsSettleTimerActive() const { return m_settleTimer.isActive(); }
    // The cover timer's and the settling timer's steps.
    void OnCoverTick();
    void OnSettleTick();

private:
    void CreateClient();
    void SetColumns(const std::vector<int>& ids);
    int AccountIdOfRow(int row) const;
    int RowOfAccount(int accountId) const;
    void AddRow(const st_Account& account);
    void FillRow(int row, st_Account& account);
    void RunLossAlert(st_Account& account);
    void Play(RiskAlarms::Rule rule, int accountId, const std::string& file);
    void WriteSummary();
    void UpdateFeed();
    void OverNightCheck();
    void ToggleIgnore();
    void ToggleRecord();
    void OpenMontage();
    void SortClicked(bool ascending);
    void AutoFitClicked();
    void OpenCalculator();
    void CoverSelected();
    void ShowMenu(CGridCtrl* grid, int row, int col);
    // The account of the last click: the clicked account row, else the account grid's focus.
    int ClickedAccountRow() const;
    // The (symbol, type) of the selected detail rows.
    std::set<std::pair<std::string, int>> SelectedPositions() const;

    frmRiskCtrl* m_next = nullptr;

    QPointer<QSplitter> m_split;
    QPointer<CGridCtrl> m_accounts;
    QPointer<CGridCtrl> m_detail;
    QPointer<viewRiskCtrl> m_panel;
    platform::ContextMenu m_menu{this};
    QTimer m_timer;

    RiskSettings m_settings;
    RiskAlarms m_alarms;
    std::set<std::string> m_ignored;
    bool m_ignoredChanged = false;
    std::set<std::string> m_subscribed;
    // Which accounts hold each subscribed symbol, rebuilt at each refresh.
    std::map<std::string, std::set<int>> m_symbolAccounts;
    // The figures of each account as its row last showed them.
    std::map<int, RiskFigures> m_figures;
    int m_selected = 0;

    int m_clickRow = -1;
    int m_clickCol = -1;
    bool m_clickOutside = false;
    std::string m_montageSymbol;
    int m_montageShares = 0;

    platform::AppendFile m_record;

    CoverRun m_cover;
    QTimer m_coverTimer;
    QTimer m_settleTimer;
};
