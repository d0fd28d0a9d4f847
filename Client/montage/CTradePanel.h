#pragma once
// The order-entry form of a montage and of the option chain window: the instrument's level 1,
// the fields of the next order (shares, price, route, time in force, all-or-none, account,
// preference and the order flags), the message line and the action buttons, and the order it
// builds from them. The panel lives as long as its window; its style swaps the form inside it.
// GUI thread. Owns its form; enters TradePanelList while it lives.

#include "CAdvComboBox.h"
#include "CLockedStrMap.h"
#include "CSpinButton.h"
#include "ContextMenu.h"
#include "Lv2Click.h"
#include "OrderPanel.h"
#include "PanelAccounts.h"
#include "TradePanelForm.h"
#include "WindowHooks.h"
#include "st_Order.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class CDC;
class CHintEdit;
class QContextMenuEvent;
class QHelpEvent;
class QMenu;
class CMsgLine;
class CSymbolData;
class Lv1Panel;
struct st_AccAccess;
struct st_DefOrdOpt;
struct st_Option;

class CTradePanel : public QWidget,
                    public OrderPanel,
                    public TradePanelHooks,
                    public Lv2ClickTarget,
                    public controls::ComboOwner,
                    public controls::SpinOwner,
                    public OwnerDrawButton::Owner
{
public:
    // Styles, with the name each has in menus and scripts.
    static constexpr int kStyleDefault = 0;
    static constexpr int kStyleStop = 1;
    static constexpr int kStyleDetail = 2;
    static constexpr int kStyleBasic = 3;
    static constexpr int kStyleOption = 4;
    // Trading-settings flag bits ("DEFORDFLG"/"Global") the panel reads.
    static constexpr int kSetPositionOnSymbol = 0x2;
    static constexpr int kSetBidAskMode = 0x20;
    static constexpr int kSetKeepPrice = 0x40;
    static constexpr int kSetTooltips = 0x2000;
    static constexpr int kSetForceNoRouteOut = 0x4000;
    static constexpr int kSetPostOnly = 0x8000;
    // Montage default-order flag: the montage uses the global default order.
    static constexpr int kUseGlobalDefOrder = 0x10;

    explicit CTradePanel(QWidget* parent = nullptr);
    ~CTradePanel() override;
    CTradePanel(const CTradePanel&) = delete;
    CTradePanel& operator=(const CTradePanel&) = delete;

    // ---- style and form ----
    // Builds the form of style in place of the current one and returns the previous style; a
    // negative style only returns the current one. The old form goes once the current event
    // is handled, so a command running in it returns safely.
    int SetStyle(int style, QWidget* parent = nullptr);
    int GetStyle() const { return m_style; }
    QWidget* GetForm() const { return m_form; }
    // The top of the separator line, the panel's height; its width through width.
    int GetTickerRect(int* width = nullptr) const;
    QWidget* Item(int id) const;
    CMsgLine* GetMsgLine() const;

    // ---- the hosting window ----
    void SetOwnerWnd(QWidget* owner) { m_owner = owner; }
    QWidget* GetOwnerWnd() const { return m_owner; }
    void SetOrderEntryPanel(Lv1Panel* panel) { m_orderEntry = panel; }
    // The montage's slot (-1: none) and its default-order flags.
    void SetMontage(int slot, int defOrdFlags);
    int GetMontageSlot() const { return m_montageSlot; }
    int GetDefOrdFlags() const { return m_defOrdFlags; }
    void SetOptionPanel(bool on) { m_optionPanel = on; }

    // ---- the instrument ----
    void SetSymbolData(CSymbolData* symbol, int mask);
    void SetOption(st_Option* option, int mask);
    void SetSymbolText(const char* symbol);
    // The instrument's symbol, "" without one.
    const char* GetSymbolText() const override;
    char GetMarket() const override;
    CSymbolData* GetSymbolData() const { return m_symbolData; }
    st_Option* GetOptionData() const override { return m_option; }
    bool IsStock() const override { return m_symbolData != nullptr; }
    double GetPrice(int kind) const override;
    void ClearLv1();
    void DrawTick(CDC* dc);

    // ---- fields ----
    // mode 0 sets count, -1 and 1 step down and up; field null is the shares field.
    void SetShares(int mode, int count, QWidget* field = nullptr);
    int SetPref(const char* text) override;
    void SetPrice(double price) override;
    int SetPriceSideMode(int mode);
    int GetPriceSideMode() const { return m_state.bidAskMode; }
    // Returns the previous lock.
    int SetLock(int lock);
    int GetLock() const { return m_state.lock; }
    bool IsAccountLocked() const;
    void SetHints();
    void ClearHints();
    void ActivateTooltips(bool on);
    // The check boxes "NR" and "ND+" for the montage's desktop entry.
    void SaveChecks(int& noRouteOut, int& noDirectPlus) const;
    void LoadChecks(int noRouteOut, int noDirectPlus);

    // ---- accounts and position ----
    st_AccAccess* GetAccount() const override;
    int GetPosition() const override;
    void SharesToPosition();
    void FillAccounts();
    // An account field that names no account takes the trader's default; a chosen one stays.
    void KeepOrTakeAccount();
    // -1 empties the field.
    void SetAccount(int accountId);
    void ClearAccounts();
    void OnAccountChange();
    // 0 without a chosen account, else 1.
    int UpdateSideButtons(int enableBoth) override;

    // ---- routes, time in force, default order ----
    int SetRoute(const char* name) override;
    bool HasRoute(const char* name) const override;
    void ApplyStopType(const char* name) override;
    void FillRoutePreference(const char* route);
    // Refills the route list for the panel's market, keeping the chosen route.
    void RefreshRouteList();
    void ApplyDefOrder() override;
    // The default order options of the panel's montage and market, with the section and key
    // they were read from; 1.
    int GetDefOrdOpt(st_DefOrdOpt& options, std::string* section = nullptr,
                     std::string* key = nullptr) const override;

    // ---- orders ----
    // The fields as an order into order (cleared by the caller, which may have set the buy
    // bit); 1, or 0 with the refusal in the message line.
    int BuildOrder(st_Order& order) override;
    // Shows an order of the panel's symbol in the fields; 0 for another symbol.
    int LoadOrder(const st_Order& order);
    const st_Order& GetPendingOrder() const { return m_state.pendingOrder; }
    int GetPrepareWord() const { return m_state.prepare; }
    int GetArmedWord() const { return m_state.armed; }
    // One order-script statement: 1 when the panel took it.
    int RunScript(const char* statement);
    // Fires the armed trigger action when the quote crossed the trigger price; 1.
    int CheckArmed();
    // The Enter key: sends the prepared side; 1 when one was prepared.
    int SendPrepared();
    // A message before the panel's controls see it: script statements and right presses on
    // the route list and the default-order button; true when the panel took it.
    bool PreTranslateMessage(QEvent* event);

    // ---- the field interface ----
    bool Has(int id) const override;
    std::string GetText(int id) const override;
    bool IsChecked(int id) const override;
    int GetCurSel(int id) const override;
    void SetCheck(int id, bool on) override;
    void SetText(int id, const std::string& text) override;

    // ---- the order panel ----
    OrderPanelState& State() override { return m_state; }
    bool SelectEntry(int id, const std::string& text, bool prefix) override;
    void FocusControl(int id, bool selectAll) override;
    int GetFocusId() const override;
    void EnableControl(int id, bool on) override;
    void ShowMsg(const std::string& text) override;
    void ShowMsgColor(const std::string& text, int kind) override;
    void SetPanelStyle(int style) override { SetStyle(style); }
    void RedrawSideButtons() override;
    void PostCommand(int id) override;
    void SendToHost(HostRequest request, int argument, const std::string& text) override;
    void FocusOrderEntrySymbol() override;
    void Speak(const std::string& text) override;
    void OpenUrl(const std::string& url) override;

    // ---- notifications ----
    int OnOrderNotice(const st_Order& order, std::uint32_t mask) override;
    int OnOrderEvent(const st_OrderEvent& event) override;
    void OnAccAccessChanged(const st_AccAccess& entry, int action) override;
    void OnComboCommand(int controlId, int code, QWidget* combo) override;
    void OnSpin(int direction, int controlId) override;
    void OnDrawItem(int id, OwnerDrawButton& button, CDC& dc,
                    OwnerDrawButton::State state) override;
    void OnCommand(int id);
    void OnEditChange(int id);
    // An option button's order kind (TradeActions::kBuyOpen...).
    void OrderByKind(int kind);
    // The trigger order dialog over the last order sent.
    void OnTrigger();
    // Timer kTimerSendBuy sends a buy.
    void OnTimer(int id);

    // ---- menu and help ----
    // The context menu: route box, order template, trading settings and the styles, the
    // current one checked; its entries run OnCommand.
    std::vector<platform::MenuEntry> ContextMenuEntries();
    void ShowContextMenu(const QPoint& global);
    QMenu* GetContextMenu() const { return m_menu.Menu(); }
    // The "Control info" text of a control; null for a control without one.
    static const char* FieldHelpText(int id);

    // Lv2ClickTarget.
    void SetClickShares(int shares) override { SetShares(0, shares); }
    void TakeFocus() override;

    // The trading-settings flag word.
    static int GetTradingFlags();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The order buttons and the trigger box; false for another command.
    bool OnOrderCommand(int id);
    // The menu's, the option buttons' and the help button's commands; false for another.
    bool OnMenuCommand(int id);
    void OnRouteConfig();
    void OnOrderTemplate();
    // A what's-this click while field help is on: the control's text; false when it has none.
    bool OnHelp(QHelpEvent* event);
    void OnInitDialog();
    void ConnectControls();
    void ReplaceCombo(int id, unsigned style);
    CAdvComboBox* Combo(int id) const;
    CHintEdit* HintEdit(int id) const;
    void InstrumentChanged();
    // The first entry, then defaultText when the list holds it.
    void SelectDefaultAccount(const std::string& defaultText);
    void ShowInstrumentMessage();
    // The instrument message with the quote and position of now.
    std::string InstrumentMessage() const;
    // While the message line still shows the instrument message, it follows the quote and
    // position, so it never tells a bid or ask the level 1 no longer shows.
    void RefreshInstrumentMessage();
    void ShowOptionValues();
    void StepPrice(int id, bool up, bool fine);
    void OnRouteSelChange();
    void OnTifChange();
    void OnAonChange();
    void OnPriceChange();
    void FillTifList();
    void FillAonList();
    void DrawSideButton(int id, OwnerDrawButton& button, CDC& dc, OwnerDrawButton::State state);
    void RepaintButtons();
    // Draws image of the program's 16-pixel glyphs at the point.
    static void DrawGlyph(CDC& dc, int image, CPoint at);
    // The first indexed control of the id still on the form, or null.
    QWidget* IndexedItem(int id) const;
    // Indexes the form's controls not indexed yet and forgets those gone; true when it found
    // any.
    bool IndexNewItems() const;

    QPointer<QWidget> m_form;
    // The form's controls with their ids, in the form's order when first read: quotes look
    // some up on every update. An item replaced on the form is deleted, which empties its
    // pointer here.
    mutable std::vector<std::pair<int, QPointer<QWidget>>> m_items;
    int m_style = kStyleDefault;
    OrderPanelState m_state;
    char m_symbol[20] = {};
    char m_market = 0;
    QPointer<QWidget> m_owner;
    Lv1Panel* m_orderEntry = nullptr;
    int m_defOrdFlags = 16;
    int m_montageSlot = 0;
    bool m_optionPanel = false;
    bool m_tooltips = false;
    // Set by the help button while the what's-this cursor is up.
    bool m_helpMode = false;
    st_Option* m_option = nullptr;
    CSymbolData* m_symbolData = nullptr;
    // The instrument message as last shown; empty before the first.
    std::string m_instrumentMsg;
    // Account field text -> trader id, for the entries the field lists.
    CLockedStrMap<int> m_accountNames{100};
    mutable panelaccounts::AccessFinder m_accessFinder;
    // The tick direction the arrow shows.
    int m_shownTick = 0;
    // Set while the panel writes a field itself, so its change handling stays quiet.
    int m_selfChange = 0;
    platform::ContextMenu m_menu{this};
};

// The panels of TradePanelList that are CTradePanels, in the order they opened.
std::vector<CTradePanel*> OpenTradePanels();
