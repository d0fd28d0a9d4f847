#pragma once
// The single-venue book window: one symbol's orders at the venue, a row per order, bids on
// the left and asks on the right, best prices first, neighbouring price groups banded in the
// two shared colours. The orders stay in the symbol's side lists; book changes are gathered
// and the changed sides rewritten at idle time. GUI thread; owns its grid and its
// subscription.

#include "CWndFrm.h"
#include "GridOwner.h"
#include "IsldBookModel.h"

#include <array>
#include <cstdint>
#include <vector>

class CGridCtrl;
class CSymbolData;

class frmIsldBook : public CWndFrm, public controls::GridOwner
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 170;
    static constexpr int kColumns = IsldBookBlock::kColumns;
    static constexpr int kShownRows = 15;
    // A side changed again this soon after a refill waits for the idle pass.
    static constexpr uint64_t kRefillSpacingMs = 250;
    static constexpr int kSingleBook = 3;

    frmIsldBook();
    ~frmIsldBook() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }

    // Shows the symbol: 0. The same symbol again, or one of 20 characters or more, changes
    // nothing.
    int SetSymbol(const char* symbol) override;
    const char* GetBookSymbol() const { return m_symbol; }
    // Rewrites one side ('B' the bids, anything else the asks) from the symbol's lists, with
    // the caption.
    void RefillSide(CSymbolData& record, char side);
    void RefillBoth();
    void UpdateCaption();
    // The book of the symbol changed on a side: refilled now, or at idle time when it was
    // refilled a moment ago.
    void OnBookChanged(char side);
    // Takes the shared font and refills.
    void ApplyFont();
    void OnConfig();

    int OnIdleUpdate(int pass) override;
    int LoadLayout(const void* block, int length) override;
    int SaveLayout(void* buffer, int max) override;
    long OnGridNotify(const st_GridNotify& notify) override;

    CGridCtrl* GetGrid() const { return m_grid; }
    // A new book is 20 pixels wider than its columns and shows kShownRows price levels.
    QSize sizeHint() const override;

protected:
    void OnDestroy() override;

private:
    // Columns of the side's price and size.
    static int PriceColumn(char side) { return side == 'B' ? 0 : 3; }

    // What RefillSide last wrote in a row of a side's two columns.
    struct ShownRow
    {
        double price;
        int32_t shares;
        uint32_t back;
        uint32_t text;
        bool blank; // below the side's last order
        bool operator==(const ShownRow& other) const;
    };
    // Forgets what the rows show: the next refill of each side writes every row.
    void ForgetShown();

    CGridCtrl* m_grid;
    // Bid side, then ask side; row 1 first.
    std::array<std::vector<ShownRow>, 2> m_shown;
    char m_symbol[IsldBookBlock::kSymbolSize] = {};
    bool m_dirtyBid = false;
    bool m_dirtyAsk = false;
    uint64_t m_lastRefill = 0;
};
