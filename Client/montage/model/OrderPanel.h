#pragma once
// What the order actions and the order script reach of a trade panel: its fields, its state
// words, its instrument and account, the message line and the few panel operations they run.
// The trade panel implements it over its form; tests and the fuzz target over tables. GUI
// thread.

#include "TradeFields.h"
#include "st_Order.h"

#include <string>

struct st_AccAccess;
struct st_DefOrdOpt;
struct st_Option;

// The words of a trade panel that its actions and scripts change.
struct OrderPanelState
{
    // Armed word: the trigger side ...
    static constexpr int kArmBid = 0x1; // "Bid <"
    static constexpr int kArmAsk = 0x2; // "Ask >"
    // ... and the action it fires.
    static constexpr int kArmBuy = 0x10;
    static constexpr int kArmSell = 0x20;
    static constexpr int kArmShort = 0x40;
    static constexpr int kArmCancel = 0x80;
    // The Sell/Short button: it decides sell or short when it fires.
    static constexpr int kArmSellOrShort = 0x100;
    static constexpr int kArmSides = kArmBid | kArmAsk;
    static constexpr int kArmActions = 0x1F0;
    // Prepare word.
    static constexpr int kPrepareMode = 0x1;
    static constexpr int kBuyPrepared = 0x2;
    static constexpr int kSellPrepared = 0x4;

    int lock = 0;       // 1: the action buttons send nothing
    int bidAskMode = 0; // 1: a sell with an empty price takes the ask
    int armed = 0;
    int prepare = 0;
    int boxPosition = 0;
    int autoCancelCover = 0;
    st_Order preparedOrder{};
    // The option button that prepared the order (TradeActions::kBuyOpen...); 0 for a side
    // button.
    int preparedKind = 0;
    // The last order the panel sent, filled in by the server's answers; its symbol follows
    // the panel's.
    st_Order pendingOrder{};
};

class OrderPanel : public TradeFields
{
public:
    // Requests to the window hosting the panel, numbered as the panel messages.
    enum class HostRequest
    {
        SetSymbol = 1,        // text: the symbol
        NextMontage = 3,      // activate the next montage
        Resubscribe = 5,      // re-send the book subscriptions
        OrderEntryToggle = 6, // argument 0 flip, 1 show, 2 hide
    };

    virtual OrderPanelState& State() = 0;

    // ---- fields ----
    virtual void SetText(int id, const std::string& text) = 0;
    // Chooses the first entry of list id equal to text (prefix: beginning with it), ignoring
    // case, and runs what the choice changes; false when none matches.
    virtual bool SelectEntry(int id, const std::string& text, bool prefix) = 0;
    // Control id takes the focus, its text all selected when selectAll; 0 the panel itself.
    virtual void FocusControl(int id, bool selectAll) = 0;
    // The control holding the focus; 0 when it is none of the panel's.
    virtual int GetFocusId() const = 0;
    virtual void EnableControl(int id, bool on) = 0;

    // ---- instrument and account ----
    // "" without an instrument.
    virtual const char* GetSymbolText() const = 0;
    // True while the instrument is a stock (symbol data), not an option.
    virtual bool IsStock() const = 0;
    virtual st_Option* GetOptionData() const = 0;
    // The instrument's price of kind (1 bid, 2 ask, 5 last, 15 last else close ...).
    virtual double GetPrice(int kind) const = 0;
    // The access entry of the chosen account; null without one.
    virtual st_AccAccess* GetAccount() const = 0;
    // The chosen account's position in the symbol, short negative.
    virtual int GetPosition() const = 0;
    virtual int GetDefOrdOpt(st_DefOrdOpt& options, std::string* section = nullptr,
                             std::string* key = nullptr) const = 0;

    // ---- message line (kinds 0 normal, 1 light yellow, 2 yellow, 3 red) ----
    virtual void ShowMsg(const std::string& text) = 0;
    virtual void ShowMsgColor(const std::string& text, int kind) = 0;

    // ---- operations ----
    // The fields as an order (see orderticket::BuildOrder); 0 with the refusal shown.
    virtual int BuildOrder(st_Order& order) = 0;
    virtual int SetRoute(const char* name) = 0;
    virtual int SetPref(const char* text) = 0;
    virtual void ApplyDefOrder() = 0;
    // The stop fields for a stop type name ("Market", "Limit", ...).
    virtual void ApplyStopType(const char* name) = 0;
    virtual void SetPanelStyle(int style) = 0;
    // 0 without a chosen account.
    virtual int UpdateSideButtons(int enableBoth) = 0;
    virtual void RedrawSideButtons() = 0;
    // Runs command id once the current event is handled, unless the panel is gone by then.
    virtual void PostCommand(int id) = 0;
    // The hosting window acts on the request at once; nothing without one.
    virtual void SendToHost(HostRequest request, int argument, const std::string& text) = 0;
    // The symbol box of the window's level-1 panel takes the focus, its text selected.
    virtual void FocusOrderEntrySymbol() = 0;
    // Speaks text at once, cutting off what is being spoken.
    virtual void Speak(const std::string& text) = 0;
    // Opens a web address the desktop's way (web addresses only).
    virtual void OpenUrl(const std::string& url) = 0;
};
