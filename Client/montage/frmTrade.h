#pragma once
// The montage: the trader's window on one symbol, stacking its level-1 strip, its level-2 book
// and its trade panel by the window style. It owns the symbol: it subscribes the quotes, takes
// the level-1 updates, keeps the title line, turns level-2 clicks into the trade panel's
// route, price and shares, holds a slot of MontageTable and saves itself in desktops. GUI
// thread; owns its three panels and deletes itself when its window closes.

#include "CWndFrm.h"
#include "MontageTitle.h"
#include "PanelHost.h"
#include "SlotTable.h"

#include <cstdint>
#include <string>

class CSymbolData;
class CTradePanel;
class QTimer;
class Lv1Panel;
class Lv2Panel;
struct st_Option;
struct st_Order;

class frmTrade : public CWndFrm, public PanelHost
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 135;
    static constexpr int kSymbolSize = 20;
    // Window styles: the low byte of the window flags.
    static constexpr int kStyleAll = 1;      // level 1, level 2, trading
    static constexpr int kStyleTradeUp = 2;  // level 1, trading, level 2
    static constexpr int kStyleNoTrade = 3;  // level 1, level 2
    static constexpr int kStyleBookOnly = 4; // level 2
    // The delay before the title fetches a company name switched on in the dialog.
    static constexpr int kCompanyNameDelayMs = 300;
    // Titles made by quotes are shown at most this often. The title bar costs more to repaint
    // than all three panels, and the level-1 panel shows the same bid and ask at once.
    static constexpr int kQuoteTitleMs = 100;

    frmTrade();
    ~frmTrade() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    int SetSymbol(const char* symbol) override;
    // The idle update: the title of the level-1 changes collected since the last one, and the
    // book sides marked changed.
    int OnIdleUpdate(int pass) override;
    int LoadLayout(const void* block, int length) override;
    int SaveLayout(void* buffer, int max) override;
    bool OnCommand(int id) override;
    // A position row's account: the trade panel takes it and its position's shares.
    void ReceiveContextValue(int value) override;
    int OnPanelMsg(int code, int argument, const std::string& text) override;
    // Statements go to the trade panel first, then to the window's own words.
    int OnScriptCmd(const char* statement) override;
    // Keys in the montage: the trade panel's first; Enter sends the prepared order.
    bool PreTranslateMessage(QKeyEvent* event) override;

    // Click-to-trade from the level-2 book: flags 2 route by the row's code, 4 price, 8 shares.
    int OnLv2Click(int flags, const std::string& code, double price, int shares);
    // Shows the order's symbol and the order in the trade panel; nothing for null.
    int LoadOrder(const st_Order* order);
    void SetOptionQuote(st_Option* option, int mask);
    using CWndFrm::SetTitle;
    void SetTitle(CSymbolData* symbol, int mask, int force);
    // Subscribes the books the level-2 panel's mode and depths ask for; 0.
    int SubscribeBooks();
    // Activates the montage of the next occupied slot; 1.
    int SwitchMontage();
    // The "Montage window confiure" dialog.
    void OnConfig();
    // Moves to slot n when it is free; the trade panel then takes the slot and its default
    // order flags.
    int SetSlot(int n);

    int GetSlot() const { return m_slot; }
    const char* GetSymbolText() const { return m_symbol; }
    int GetWindowStyle() const { return m_windowFlags & 0xFF; }
    int GetWindowFlags() const { return m_windowFlags; }
    // Stores the style (and the rest of the flag word) and lays the panels out again.
    void SetWindowFlags(int flags);
    int GetShowCompanyName() const { return m_showCompanyName; }
    void SetShowCompanyName(int on);
    CSymbolData* GetSymbolData() const { return m_symbolData; }
    CTradePanel* GetTradePanel() const { return m_trade; }
    Lv1Panel* GetOrderEntryPanel() const { return m_orderEntry; }
    Lv2Panel* GetLv2Panel() const { return m_lv2; }
    int GetPendingMask() const { return m_pendingMask; }
    // Stacks the panels by the window style.
    void LayoutPanels();

    // The montage of the first occupied slot, or null.
    static frmTrade* GetFirstMontage();
    // A new montage is as wide as its order entry and three times as high as its top panel.
    QSize sizeHint() const override;

protected:
    void OnDestroy() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    static int OnChannelEvent(int channel, void* context, void* data, int argument);
    static int OnLv1Update(void* context, CSymbolData* symbol, int mask);
    void OnLv1(CSymbolData* symbol, int mask);
    void OnCompanyName(CSymbolData* symbol);
    void StartSymbolDrag();
    void Resubscribe();
    void FetchCompanyNameIntoTitle();
    // Shows text at once; by a quote, no sooner than kQuoteTitleMs after the last quote title,
    // the newest text showing when that time is up.
    void SetWindowTitle(const std::string& text, bool byQuote = false);
    void ShowWindowTitle();
    void TakeSlotSettings();

    Lv1Panel* m_orderEntry = nullptr;
    Lv2Panel* m_lv2 = nullptr;
    CTradePanel* m_trade = nullptr;
    char m_symbol[kSymbolSize] = {};
    int m_slot = -1;
    int m_windowFlags = kStyleAll;
    int m_showCompanyName = 1;
    std::string m_companyName;
    CSymbolData* m_symbolData = nullptr;
    int m_pendingMask = 0;
    MontageTitle m_title;
    std::string m_windowText;
    uint64_t m_quoteTitleAt = 0;
    bool m_quoteTitled = false;
    QTimer* m_quoteTitleTimer = nullptr;
    bool m_created = false;
    bool m_shown = false;
};

// The montage slots: a new montage takes the first free one, montages beyond the tenth have
// none.
extern SlotTable<frmTrade, 10> MontageTable;
