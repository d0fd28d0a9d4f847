#pragma once
// The order form of the hotkey script builder as plain data: every field as its text, the
// entries of its lists, which price fields are enabled and how they are labelled, and the
// information line. BuildScript writes the order statements the form describes; LoadScript
// fills the form from a script. The dialog shows this struct and writes the user's edits
// back into it. GUI thread.

#include <cstddef>
#include <string>
#include <vector>

class HotKeyCatalogue;

struct OrderScriptForm
{
    static constexpr std::size_t kMaxScript = 499;
    static constexpr const char* kBuilt = "Order script build successfully";
    static constexpr const char* kTooLong = "Error: The script is longer than 499 characters!";

    // Field texts, by control: Side 1452, Share 1034, Symbol 1038, Price 1035, Account 1451,
    // Route 1162, TIF 1819, Show qty 1820, Stop Type 1581, Trigger Price 1036, Trailer Price
    // 1037, Pref 1450, Mode 1453, Minume 1454. Symbol, Account and Route are upper case.
    std::string side;
    std::string share;
    std::string symbol;
    std::string price;
    std::string account;
    std::string route;
    std::string tif;
    std::string showQty;
    std::string stopType;
    std::string trigger;
    std::string trailer;
    std::string pref;
    std::string mode;
    std::string minume;

    // Enabled states and the labels 1585 and 1586, as the route and stop-type rules set them.
    bool priceEnabled = true;
    bool stopTypeEnabled = true;
    bool triggerEnabled = true;
    bool trailerEnabled = true;
    std::string triggerLabel = "Trigger Price";
    std::string trailerLabel = "Trailer Price";

    // List entries, in the order the lists show them (sorted lists come sorted).
    std::vector<std::string> routes;
    std::vector<std::string> accounts;
    std::vector<std::string> shareValues;
    std::vector<std::string> priceValues;
    std::vector<std::string> showQtyValues;
    std::vector<std::string> triggerValues;
    std::vector<std::string> trailerValues;
    static const std::vector<std::string>& SideEntries();     // "", "BUY", "SELL"
    static const std::vector<std::string>& TifEntries();      // "DAY+", "DAY", "IOC", ...
    static const std::vector<std::string>& StopTypeEntries(); // "Market" ... "Range"
    static const std::vector<std::string>& ModeEntries();     // "Load", "Load and Send"
    static const std::vector<std::string>& MinumeEntries();   // "ANY", "AON", "N Hold"

    // The information line, and whether it holds an information of the last build (drawn in
    // purple then, else in black).
    std::string info;
    bool infoShown = false;

    // Fills the lists: the value lists from the catalogue's "Share", "Price" and "SSHARE"
    // actions, the equity routes with "STOP" at position 2, and the accounts.
    void Fill(const HotKeyCatalogue& catalogue, const std::vector<std::string>& routeList,
              const std::vector<std::string>& accountList);
    // As above with the system's equity routes (route class Q) and the account store's names.
    void Fill(const HotKeyCatalogue& catalogue);

    // Writes the order statements into out and returns 1; returns 0, with out untouched, for a
    // route st_Order::SetRoute refuses, an unknown stop type, or a text over kMaxScript.
    // Missing fields leave their statement out; the first of them is named on the
    // information line. A side with an empty Mode sets Mode to "Load".
    int BuildScript(std::string& out);
    // Fills the fields a script's statements name (a value runs to the next blank, so
    // "StopPrice=Ask+0.05" shows Ask+0.05; a route the list lacks is added to it); the others
    // keep their contents. Then the route rule runs, and the stop-type rule while Stop Type
    // is enabled.
    void LoadScript(const std::string& text);
    // Route selection changed: Price follows the route's order type; Stop Type and the trigger
    // and trailer prices are for the route "STOP" only.
    void ApplyRouteRule();
    // Stop type selection changed: labels and enabled price fields by the selected type.
    void ApplyStopTypeRule();

private:
    void Info(const char* text);
};
