#pragma once
// The NOII list: a row per symbol with the latest net order imbalance item of the quote
// server (direction, imbalance and paired shares, reference, near and far prices, cross type,
// the near-to-reference difference and the local time of the update), fed by event channel
// 24. Every item is also logged to "NOIIData.txt" in the configuration folder. One at a time;
// GUI thread; owns its grid and the open log file.

#include "CWndFrm.h"
#include "GridOwner.h"
#include "NoiiModel.h"

class CGridCtrl;
class CSymbolData;

class WndNOII : public CWndFrm, public controls::GridOwner
{
public:
    static const WndClass kClass;
    static constexpr int kShownRows = 10;
    static constexpr int kIconId = 61223;
    static constexpr const char* kCaption = "NOII---TotalView";
    static constexpr const char* kNoConfig =
        "No configuration for this small window at this moment!";

    WndNOII();
    ~WndNOII() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    // A new list shows every column and kShownRows rows.
    QSize sizeHint() const override;

    // The channel-24 listener: an item was stored in the symbol's record.
    static int OnNOII(int channel, void* context, void* data, int argument);
    // Writes the item into its symbol's row (a new row for a new symbol) and logs it.
    void UpdateItem(const CSymbolData& q);
    // The column headed name; -1 when none is.
    int FindColumn(const char* name) const;
    int GetAddedRows() const { return m_rows; }
    CGridCtrl* GetGrid() const { return m_grid; }

    bool OnCommand(int id) override;
    int LoadLayout(const void* block, int length) override;
    int SaveLayout(void* buffer, int max) override;

private:
    CGridCtrl* m_grid;
    int m_rows = 0;
    NoiiLog m_log;
};
