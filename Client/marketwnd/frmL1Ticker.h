#pragma once
// The level 1 ticker: a tape of the quote changes of a named list of symbols, newest on top,
// each row in the up or down colour of its quote's direction, at most 99 rows. The list
// comes from the configuration by name; the colours, grid lines and font are shared by all
// tickers. The level 1 hook feeds the tickers of TickerTable. GUI thread; owns its grid and
// its level 1 subscriptions.

#include "CWndFrm.h"
#include "GridOwner.h"
#include "L1TickerModel.h"

#include <string>

class CGridCtrl;
class CSymbolData;

class frmL1Ticker : public CWndFrm, public controls::GridOwner
{
public:
    static const WndClass kClass;
    static constexpr int kShownRows = 12;
    static constexpr int kIconId = 137;
    static constexpr int kColumns = L1TickerModel::kColumns;

    frmL1Ticker();
    ~frmL1Ticker() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    // A new ticker shows every column and kShownRows rows.
    QSize sizeHint() const override;

    // A level 1 update of a listed symbol carried a bid or an ask: a row on top.
    void AddLevel1Row(const CSymbolData& q, double bidBefore, double askBefore);
    // Shows the stored list of that name (cut to 9 characters).
    void LoadList(const char* name);
    // Takes shared settings and shows them.
    void SetSettings(const L1TickerSettings& settings);
    void ApplySettings();
    // Runs the ticker dialog and applies what it commits.
    void OnConfig();

    // Whether the level 1 of the symbol feeds this ticker.
    bool Holds(const char* symbol) const { return m_list.IsSubscribed(symbol); }
    const std::string& GetListName() const { return m_name; }
    const L1TickerSettings& GetSettings() const { return m_settings; }
    const L1TickerList& GetList() const { return m_list; }
    CGridCtrl* GetGrid() const { return m_grid; }

    int LoadLayout(const void* block, int length) override;
    int SaveLayout(void* buffer, int max) override;
    long OnGridNotify(const st_GridNotify& notify) override;

protected:
    void OnDestroy() override;

private:
    void ColourRow(int row);

    CGridCtrl* m_grid;
    std::string m_name;
    L1TickerList m_list;
    L1TickerSettings m_settings;
};
