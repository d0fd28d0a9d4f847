#pragma once
// The form that edits one predefined order, shared by the basket window's order panel and the
// "Trigger Editting" dialog: the controls' texts, lists, selections and enabled states, the
// rules that enable them, and the store of Add / Update. The widgets copy their controls into
// the form before a call and show the form again after it. The form is read into a scratch
// copy, and an order is stored only when every check passed: a refused form changes nothing.
// GUI thread.

#include "st_PerDefOrder.h"

#include <string>
#include <vector>

// One combo box: its list (text and item data), the text shown, the selected entry and
// whether it takes input.
struct FormCombo
{
    std::vector<std::string> items;
    std::vector<int> data;
    std::string text;
    int selected = -1;
    bool enabled = true;

    void Clear();
    void Add(const std::string& item, int value = 0);
    // Inserts by text order.
    void AddSorted(const std::string& item, int value = 0);
    void Select(int index);
    // The first entry that begins with text; -1 for none (or an empty text).
    int FindPrefix(const std::string& prefix) const;
    int FindExact(const std::string& item) const;
    // The selected entry's text, or the typed text.
    std::string Chosen() const;
};

class PerDefOrderForm
{
public:
    enum class Host
    {
        Panel, // the basket window's order panel
        Dialog // "Trigger Editting"
    };
    // Outcomes of Store.
    static constexpr int kNothing = 0; // empty basket: nothing at all happened
    static constexpr int kRefused = -1;
    static constexpr int kUpdated = 1;
    static constexpr int kAdded = 2;

    static constexpr int kMaxTifMinutes = 1092; // the most minutes the 16-bit field holds
    // The TIF seconds of a "<minutes>Min" text: whole minutes, 1 to kMaxTifMinutes, before
    // "Min"; -1 for any other text.
    static int MinutesTif(const std::string& text);

    explicit PerDefOrderForm(Host host);

    // Empties the form and fills its fixed lists, the basket list from the manager, and the
    // route and account lists given. editing: the button reads "Update".
    void Reset(const std::vector<std::string>& routes, const std::vector<std::string>& accounts,
               bool editing);
    // The route list's entries: route class 'Q' with "STOP" third.
    static std::vector<std::string> RouteList();
    // The account list: every account for the dialog, the logged-on trader's tradable ones
    // for the panel.
    std::vector<std::string> AccountList() const;
    // Shows the order and takes it as the one Update stores into (edit mode) or the one Add
    // starts from.
    void FillForm(const st_PerDefOrder& order);

    void OnRouteChange();
    void OnStopTypeChange();
    // Lists the groups ("Basket") or the predefined orders ("Orders") as triggers.
    void OnTriggerTypeChange();
    // "+": the chosen trigger joins the order's slots; the ten-trigger advice when full.
    void OnAddTrigger();
    // Add / Update: kNothing, kRefused, kUpdated or kAdded (with GetOrderId).
    int Store();
    // The save rules: the form into order, which changes only when every check passed.
    bool Read(st_PerDefOrder& order);

    int GetOrderId() const { return m_resultId; }
    bool IsEditing() const { return m_editing; }
    const st_PerDefOrder& GetWork() const { return m_work; }
    Host GetHost() const { return m_host; }

    std::string name;
    std::string symbol;
    FormCombo basket, account, action, shares, price, route, stopType, triggerPrice, trailerPrice,
        triggerType, triggerList, tif;
    bool enable = false, autoDelete = false, triggered = false;
    std::string triggerLabel = "Trigger Price"; // 1585
    std::string trailerLabel = "Trailer Price"; // 1586
    std::string button = "Add";                 // 1

private:
    void ApplyStopType(bool stopBoxEnabled);
    // A new group named text, saved, in the manager and selected in the basket list.
    int CreateGroup(const std::string& text);
    bool AskCreateGroup(const std::string& text);

    Host m_host;
    bool m_editing = false;
    int m_editedId = 0;
    int m_resultId = 0;
    // The order the form works on: the edited one's copy, or a new one; "+" fills its slots.
    st_PerDefOrder m_work;
};
