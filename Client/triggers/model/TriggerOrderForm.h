#pragma once
// The form of the "Trigger Order" dialog: the order the server sends once a primary order is
// completely filled. Holds a copy of the primary order and of its trigger order (id 0 until
// the server accepted one), the controls' texts, lists and enabled states, and the message
// line's text. Fills itself from the primary order or from a trigger order's text, applies
// the route and stop-type rules, builds and checks the order text, sends, deletes, follows the
// server's answers and runs the "FPRICE" and "FSHARE" script commands. The widgets copy their
// controls in before a call and show the form after it. GUI thread.

#include "PerDefOrderForm.h"
#include "st_Order.h"
#include "st_TriggerOrder.h"

#include <string>
#include <vector>

class CTokenizer;

class TriggerOrderForm
{
public:
    // Servers below this version hold no trigger orders.
    static constexpr int kMinServerVersion = 548;
    // Message line kinds (CMsgLine's colours).
    static constexpr int kNormal = 0;
    static constexpr int kError = 3;
    // Outcomes of Send.
    static constexpr int kRefused = 0; // the form or the primary order refused it
    static constexpr int kSent = 1;    // the dialog closes
    static constexpr int kDisconnected = -1;

    // The control that holds the keyboard focus, for the script commands.
    enum class Focus
    {
        Other,
        Shares, // 1034
        Price,  // 1035
        Stop,   // 1040
        Trail   // 1041
    };

    explicit TriggerOrderForm(const st_Order& primary);

    // The route list of class 'Q' with "STOP" third, and every account name.
    static std::vector<std::string> RouteList();
    static std::vector<std::string> AccountList();

    // Opening: below kMinServerVersion both buttons are disabled with the version text and
    // false comes back; otherwise the lists are filled and the form shows the primary order's
    // stored trigger order, or the primary order itself.
    bool Open(int serverVersion, const std::vector<std::string>& routes,
              const std::vector<std::string>& accounts);
    void FillFromPrimary();
    // The trigger order's text into the boxes; false when its route is refused or its stop
    // type unknown (the message box "Unsupported stop type!").
    bool FillFromTrigger();

    void OnRouteChange();
    void OnStopTypeChange();
    // "P": the account's signed net position in the symbol into the share box.
    void OnPosition();

    // The order text of the form into record (order text and symbol); false, with the reason
    // in the message line, when a check fails.
    bool BuildOrderText(st_TriggerOrder& record);
    // "Send Order" / "Modify Order".
    int Send();
    // "Delete Order": false when nothing was sent.
    bool Delete();
    // The server's news of a trigger order; true when the form changed.
    bool OnTriggerOrderEvent(int type, int id, const st_TriggerOrder& record, std::uint32_t mask);
    // "FPRICE" and "FSHARE" statements; 1 when the statement was one of them.
    int RunScript(const char* statement, Focus focus);

    const st_Order& GetPrimary() const { return m_primary; }
    const st_TriggerOrder& GetTrigger() const { return m_trigger; }
    void SetTrigger(const st_TriggerOrder& record) { m_trigger = record; }

    FormCombo account, action, shares, route, tif, stopType;
    std::string symbol;
    std::string price;      // 1035
    std::string stopPrice;  // 1040
    std::string trailPrice; // 1041
    std::string script;     // 1841
    bool priceEnabled = true, stopEnabled = false, trailEnabled = false;
    std::string triggerLabel = "Trigger Price"; // 1585
    std::string trailerLabel;                   // 1586
    std::string sendText = "Send Order";        // 1839
    bool sendEnabled = true, deleteEnabled = false;
    std::string message;
    int messageKind = kNormal;

private:
    // Puts text on the message line.
    void Say(const char* text, int kind = kNormal);
    // Say, for a refusal: false.
    bool Fail(const char* text, int kind = kNormal);
    void ApplyStopType();
    void ShowButtons();
    void ScriptPrice(CTokenizer& tokens, Focus focus);
    void ScriptShares(CTokenizer& tokens);

    st_Order m_primary;
    st_TriggerOrder m_trigger;
};
