#pragma once
// The option chain window: the underlying's level 1 and symbol box on top, its option chain
// in the middle, and along the bottom the selected contract's book by exchange beside the
// trade panel that orders it. It owns the subscriptions of the underlying (level 1 and its
// options) and of the selected contract's book. GUI thread; owns its four children.

#include "COptChainWnd.h"
#include "CWndFrm.h"
#include "GridOwner.h"
#include "PanelHost.h"

#include <cstdint>
#include <string>

class CGridCtrl;
class COrderEntryPanel;
class CSymbolData;
class CTradePanel;
struct st_Option;

// The open option chain windows; the shell refuses a sixth.
extern int OptionWindowCount;

class frmOptions : public CWndFrm,
                   public PanelHost,
                   public controls::GridOwner,
                   public OptChainOwner
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 142;
    static constexpr int kSymbolSize = 20;
    static constexpr int kFontSize = 50;
    // Children.
    static constexpr int kOrderEntryId = 100;
    static constexpr int kChainId = 101;
    static constexpr int kBookId = 102;
    static constexpr int kTradeId = 103;
    // Display flags, shared with the chain (which reads the bits of its own).
    static constexpr uint32_t kExchangeNames = 0x00001;
    static constexpr uint32_t kShowBook = 0x10000;
    static constexpr uint32_t kShowTrade = 0x20000;
    static constexpr uint32_t kDefaultFlags = 0x30711;
    // The book grid's columns: bid exchange, price, size; the separator; the same for asks.
    static constexpr int kBookColumns = 7;
    static constexpr int kSeparatorColumn = 3;
    static constexpr COLORREF kSeparatorColour = RGB(0, 0, 255);
    static constexpr int kSeparatorWidth = 8;
    // The subscription data types the window uses.
    static constexpr int kLevel1 = 0;
    static constexpr int kOptionBook = 1;
    static constexpr int kOptions = 5;

    frmOptions();
    ~frmOptions() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    // The underlying. An option symbol or the current underlying is ignored; 0.
    int SetSymbol(const char* symbol) override;
    int SaveLayout(void* buffer, int max) override;
    int LoadLayout(const void* block, int length) override;
    int OnPanelMsg(int code, int argument, const std::string& text) override;
    // The underlying's level-1 changes since the last pass: the caption and the panel.
    int OnIdleUpdate(int pass) override;

    // An option of the underlying changed: its chain row, and the trade panel when it is the
    // selected contract.
    void OnOptionUpdate(st_Option& option, int mask);
    // The selected contract's book: a row per step down both sides, exchanges, prices and
    // sizes; rows beyond the longer side removed.
    void FillBook(st_Option& option);
    // Makes the contract (either form of its symbol) the selected one: its book subscribed and
    // shown, and the trade panel's instrument.
    void SelectOption(const char* symbol);
    // A left click in the book: an exchange cell sets the trade panel's preferred exchange
    // and, with a price beside it, its price; a price cell its price.
    void OnBookClick(int row, int col);
    // Fonts, flags and filters to the book and the chain; the chain is rebuilt and the book
    // refilled.
    void ApplySettings();
    // "Option Configure" over the window's settings.
    void OnConfig();
    void LayoutPanels();

    const char* GetUnderlying() const { return m_underlying; }
    // The selected contract's symbol in its '+' form, "" when none.
    const char* GetSelected() const { return m_selected; }
    // The display flags with the chain's own calls and puts boxes.
    uint32_t GetDisplayFlags() const;
    void SetDisplayFlags(uint32_t flags) { m_flags = flags; }
    const char* GetLv2Font() const { return m_lv2Font; }
    COLORREF GetLv2Color() const { return m_lv2Color; }
    COrderEntryPanel* GetOrderEntryPanel() const { return m_orderEntry; }
    COptChainWnd* GetChain() const { return m_chain; }
    CGridCtrl* GetBookGrid() const { return m_book; }
    CTradePanel* GetTradePanel() const { return m_trade; }

    // The chain's calls.
    void OnChainSelect(const char* symbol) override { SelectOption(symbol); }
    void OnChainMontage(const char* symbol) override;
    void OnChainConfig() override { OnConfig(); }
    long OnGridNotify(const st_GridNotify& notify) override;
    // A new chain shows its order entry, about ten rows of the chain and the book and trade
    // panels side by side.
    QSize sizeHint() const override;

protected:
    void OnDestroy() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    static int OnLv1Update(void* context, CSymbolData* symbol, int mask);
    int OnLv1(CSymbolData* symbol, int mask);
    void SetupBookGrid();
    // The book's font from its text, and the columns fitted to it.
    void FitBookColumns();
    // The grid back to its heading row.
    void ClearBook();
    void ClearSelection();
    // SetSymbol; the chain shows the new underlying at once when showChain, else at the
    // caller's next ApplySettings.
    int ChangeUnderlying(const char* text, bool showChain);

    COrderEntryPanel* m_orderEntry = nullptr;
    COptChainWnd* m_chain = nullptr;
    CGridCtrl* m_book = nullptr;
    CTradePanel* m_trade = nullptr;
    char m_underlying[kSymbolSize] = {};
    char m_selected[kSymbolSize] = {};
    char m_lv2Font[kFontSize] = {};
    COLORREF m_lv2Color = 0;
    uint32_t m_flags = kDefaultFlags;
    uint32_t m_volumeMin = 0;
    double m_priceRange = 0;
    int m_months = 5;
    bool m_shown = false;
    // The underlying's record and the fields changed since the last idle pass.
    CSymbolData* m_lv1Symbol = nullptr;
    int m_lv1Mask = 0;
};
