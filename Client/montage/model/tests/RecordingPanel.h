/*
 * Stands in for a real trade panel by keeping its controls in maps that tests fill and read
 * directly. The keys of the text map decide which controls exist, and the setters for text,
 * checks, list entries and focus ignore an id that is not there. Account, position and order are
 * not stored but worked out on each call from the current field texts, symbol and prices. Visible
 * effects mostly end up as lines in one log, in the order they happened, which Take() hands over
 * and empties.
 */
#pragma once
// A trade panel as tables: field texts, check boxes, list entries, prices by kind; it builds
// its orders with the order ticket and notes every message and request in one log. For the
// tests of the order actions and the order script, and the order script's fuzz target.

#include "CSystem.h"
#include "OrderPanel.h"
#include "OrderTicket.h"
#include "PanelAccounts.h"
#include "TradePanelIds.h"
#include "st_DefOrdOpt.h"

#include <cstdio>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

class RecordingPanel : public OrderPanel
{
public:
    RecordingPanel()
    {
        using namespace tradepanel;
        // Each id listed here exists for Has(), even with an empty text; an id left out behaves as
        // a control the panel lacks.
        texts = {{kIdShares, ""},       {kIdShowShares, ""}, {kIdPrice, ""},
                 {kIdRoute, "ARCAL"},   {kIdPreference, ""}, {kIdTif, "DAY+"},
                 {kIdAon, "ANY"},       {kIdAccount, ""},    {kIdShareCap, ""},
                 {kIdTriggerPrice, ""}, {kIdNoRouteOut, ""}, {kIdNoDirectPlus, ""},
                 {kIdBox, ""},          {kIdBidTrigger, ""}, {kIdAskTrigger, ""},
                 {kIdCashMargin, ""},   {kIdBuy, "BUY"},     {kIdSellShort, "SHRT"},
                 {kIdCancel, "CXL"},    {kIdReplace, "RPL"}, {kIdTrigger, "Trigger"}};
        lists[kIdRoute] = {"ARCAL", "ARCAM", "ARCAS", "INETL"};
        lists[kIdTif] = {"DAY+", "DAY", "IOC", "GTC", "At Open", "At Close", "1Min"};
        lists[kIdAon] = {"AON", "ANY", "N Hold"};
        // Matches the default of the symbol member, so the pending order starts on the panel's own
        // symbol.
        std::snprintf(state.pendingOrder.symb, sizeof state.pendingOrder.symb, "XAA");
    }

    // ---- TradeFields ----
    bool Has(int id) const override { return texts.count(id) != 0; }
    std::string GetText(int id) const override
    {
        auto it = texts.find(id);
        return it != texts.end() ? it->second : "";
    }
    bool IsChecked(int id) const override { return checks.count(id) != 0 && checks.at(id); }
    // Only SelectEntry records a selection, so a list whose text was set directly, such as the
    // initial "ARCAL", still reports -1.
    int GetCurSel(int id) const override
    {
        auto it = selections.find(id);
        return it != selections.end() ? it->second : -1;
    }
    // A check for a control that does not exist is dropped, so IsChecked goes on returning false
    // for it.
    void SetCheck(int id, bool on) override
    {
        if (Has(id))
            checks[id] = on;
    }

    // ---- OrderPanel ----
    OrderPanelState& State() override { return state; }
    // Leaves the selected index as it was and writes nothing to the log.
    void SetText(int id, const std::string& text) override
    {
        if (Has(id))
            texts[id] = text;
    }
    // Takes the first entry that matches, without regard to case, and returns false with nothing
    // changed in the fields if none does. An id without a list gets an empty one here and so finds
    // nothing.
    bool SelectEntry(int id, const std::string& text, bool prefix) override
    {
        const std::vector<std::string>& entries = lists[id];
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const std::string& entry = entries[i];
            // A prefix compare looks only at the length of the asked text: "arca" takes "ARCAL",
            // the first of three such routes, and an empty text takes the first entry.
            const bool match = prefix ? strncasecmp(entry.c_str(), text.c_str(), text.size()) == 0
                                      : strcasecmp(entry.c_str(), text.c_str()) == 0;
            if (match && Has(id))
            {
                // The field receives the entry's own spelling, not the text asked for.
                texts[id] = entry;
                selections[id] = static_cast<int>(i);
                log.push_back("select " + entry);
                return true;
            }
        }
        return false;
    }
    void FocusControl(int id, bool selectAll) override
    {
        // Id 0 is let through without a control, so focus can be set to none.
        if (id != 0 && !Has(id))
            return;
        focus = id;
        log.push_back("focus " + std::to_string(id) + (selectAll ? " all" : ""));
    }
    int GetFocusId() const override { return focus; }
    void EnableControl(int id, bool on) override { enabled[id] = on; }
    const char* GetSymbolText() const override { return symbol.c_str(); }
    // Setting an option pointer or clearing the symbol makes the panel stop being a stock panel,
    // which BuildOrder passes on to the ticket.
    bool IsStock() const override { return option == nullptr && !symbol.empty(); }
    st_Option* GetOptionData() const override { return option; }
    // A kind without an entry reads as 0 and not as an error, so a test that clears prices gets a
    // panel without quotes.
    double GetPrice(int kind) const override
    {
        auto it = prices.find(kind);
        return it != prices.end() ? it->second : 0;
    }
    // Looked up from the account field on each call, so changing that text switches account,
    // position and later orders at once.
    st_AccAccess* GetAccount() const override
    {
        return panelaccounts::FindAccess(GetText(tradepanel::kIdAccount));
    }
    int GetPosition() const override
    {
        return panelaccounts::NetShares(GetAccount(), symbol.c_str());
    }
    int GetDefOrdOpt(st_DefOrdOpt& options, std::string* section, std::string* key) const override
    {
        return options.Load(market, st_DefOrdOpt::KeyOf(st_DefOrdOpt::kUseGlobal, 0), section, key);
    }
    void ShowMsg(const std::string& text) override { log.push_back("msg " + text); }
    // The kind is joined to the prefix, as in "msg3 text", so a search for lines that start with
    // "msg" finds both sorts of message.
    void ShowMsgColor(const std::string& text, int kind) override
    {
        log.push_back("msg" + std::to_string(kind) + " " + text);
    }
    // The ticket reads the fields through this panel and takes the rest from the context, filled
    // anew on each call. It returns 1 for a finished order; on a refusal it returns 0 and logs the
    // reason, or nothing if the refusal has no text.
    int BuildOrder(st_Order& order) override
    {
        orderticket::Context context;
        context.symbol = symbol.c_str();
        context.isStock = IsStock();
        context.market = market;
        // Kinds 1 and 2 are the bid and ask, as PanelRig::Quote fills them.
        context.bid = GetPrice(1);
        context.ask = GetPrice(2);
        context.boxPosition = state.boxPosition != 0;
        context.autoCancelCover = state.autoCancelCover != 0;
        context.tradingFlags = GetSystem().GetSettings().defOrdFlag;
        orderticket::Refusal refusal;
        if (orderticket::BuildOrder(*this, context, order, refusal))
            return 1;
        if (!refusal.text.empty())
            ShowMsgColor(refusal.text, refusal.kind);
        return 0;
    }
    // Matches by prefix, so "INET" selects "INETL"; the result is 1 or 0 from SelectEntry.
    int SetRoute(const char* name) override
    {
        return SelectEntry(tradepanel::kIdRoute, name, true);
    }
    int SetPref(const char* text) override
    {
        SetText(tradepanel::kIdPreference, text);
        return 1;
    }
    void ApplyDefOrder() override { log.push_back("default order"); }
    void ApplyStopType(const char* name) override { log.push_back(std::string("stop ") + name); }
    void SetPanelStyle(int style) override { log.push_back("style " + std::to_string(style)); }
    int UpdateSideButtons(int) override { return 1; }
    // Counted and kept out of the log, so redraws do not disturb tests that compare log lines.
    void RedrawSideButtons() override { ++redraws; }
    void PostCommand(int id) override { log.push_back("post " + std::to_string(id)); }
    // The text is added only if there is one, so a request without text leaves no trailing blank
    // in its line.
    void SendToHost(HostRequest request, int argument, const std::string& text) override
    {
        log.push_back("host " + std::to_string(static_cast<int>(request)) + " " +
                      std::to_string(argument) + (text.empty() ? "" : " " + text));
    }
    void FocusOrderEntrySymbol() override { log.push_back("focus symbol box"); }
    void Speak(const std::string& text) override { log.push_back("speak " + text); }
    void OpenUrl(const std::string& url) override { log.push_back("open " + url); }

    // The log since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // Swapping with an empty list hands over the lines and clears the log in one step.
        taken.swap(log);
        return taken;
    }

    OrderPanelState state;
    std::string symbol = "XAA";
    char market = 'Q';
    st_Option* option = nullptr;
    std::map<int, double> prices;
    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    std::map<int, int> selections;
    // Filled for any id, also one that Has() denies, unlike texts and checks.
    std::map<int, bool> enabled;
    std::map<int, std::vector<std::string>> lists;
    int focus = 0;
    int redraws = 0;
    std::vector<std::string> log;
};
