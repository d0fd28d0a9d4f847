#pragma once
// The venue time and sale window: the executions that the venue books of one symbol report,
// newest on top, in a grid of book, price, shares, time and side, coloured by side and book.
// It subscribes its symbol for venue executions and keeps at most 210 rows. GUI thread; owns
// its grid and its subscription.

#include "CWndFrm.h"
#include "EcnTmSellSettings.h"
#include "GridOwner.h"

#include <cstdint>
#include <string>

class CGridCtrl;
class CSymbolData;

class wndEcnTmSell : public CWndFrm, public controls::GridOwner
{
public:
    static const WndClass kClass;
    static constexpr int kClientWidth = 200;
    static constexpr int kClientHeight = 300;
    static constexpr int kIconId = 311;
    static constexpr int kColumns = 5;
    // More data rows than this are cut back to kKeptRows rows, the heading included.
    static constexpr int kMaxRows = 210;
    static constexpr int kKeptRows = 200;
    enum Column : int
    {
        kColEcn = 0,
        kColPrice = 1,
        kColShares = 2,
        kColTime = 3,
        kColSide = 4,
    };

    wndEcnTmSell();
    ~wndEcnTmSell() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    int SetSymbol(const char* symbol) override;
    int SaveLayout(void* buffer, int max) override;
    int LoadLayout(const void* block, int length) override;
    bool OnCommand(int id) override;
    long OnGridNotify(const st_GridNotify& notify) override;
    QSize sizeHint() const override;

    // One execution, inserted as the newest row.
    void AddExe(int bookType, int flags, double price, int shares, int time);
    // Rewrites the share texts and colours of every row from the settings, and applies the
    // font and grid lines.
    void ApplyStyle();
    void OnConfig();

    const std::string& GetSymbol() const { return m_symbol; }
    CGridCtrl* GetGrid() const { return m_grid; }
    const EcnTmSellSettings& GetSettings() const { return m_settings; }

private:
    static int OnEcnExe(void* context, CSymbolData* symbol, std::uint8_t bookType,
                        std::uint8_t flags, double price, int shares, int time);
    void ColourRow(int row, int flags);

    std::string m_symbol;
    EcnTmSellSettings m_settings;
    CGridCtrl* m_grid;
};
