#pragma once
// The order-script language of a trade panel: one statement ("SHARE=POS", "PRICE=BID+0.01",
// "ROUTE=ARCAL", "BUY", "CXL LASTSYMB") at a time, as hotkeys, menus and other windows send
// them. Keywords and expression words are case-insensitive; price and share expressions run
// strictly left to right. Works on the panel through OrderPanel and keeps nothing between
// statements; GUI thread.

#include "OrderPanel.h"

#include <cstddef>
#include <optional>
#include <string>

class CTokenizer;

class OrderScript
{
public:
    // The longest token of a statement, and of a price or share expression.
    static constexpr std::size_t kMaxToken = 199;
    static constexpr std::size_t kMaxExpressionToken = 19;

    explicit OrderScript(OrderPanel& panel) : m_panel(panel) {}

    // Runs one statement: 1 when its keyword is known (also when its value was missing or
    // wrong and nothing happened), 0 for an empty statement or an unknown keyword.
    int RunScript(const char* statement);

    // A price expression from the tokenizer's position to the end; the word PRICE reads field
    // (0: the price field). A wrong operator or word shows a message box and ends the
    // expression with the value so far; a division by zero, or a result too large to be a
    // number, shows the operator message and gives NaN, as does a number that is none or a
    // field that holds no price (with a message naming it).
    double EvalPrice(CTokenizer& tokens, int field = 0);
    // A share expression; SHARE reads field (0: the shares field). An empty expression gives
    // -1; a wrong token or a division by zero ends it with the value so far. A number that is
    // none, or a field that holds none, shows a message box and gives nothing.
    std::optional<int> EvalShares(CTokenizer& tokens, int field = 0);
    // The CXL statement after its keyword.
    void RunCancel(CTokenizer& tokens);

private:
    using Handler = void (OrderScript::*)(CTokenizer& tokens);
    struct Keyword
    {
        const char* name;
        Handler run;
    };
    static const Keyword kKeywords[];

    // The next token and its type; -1 for one longer than kMaxToken.
    static int Next(CTokenizer& tokens, std::string& token);
    // Reads the '=' that must come next.
    static bool TakeEquals(CTokenizer& tokens);
    // "[=v]": the token after an '=', else the token read; false for a token too long.
    static bool OptionalValue(CTokenizer& tokens, std::string& value);
    // BUY and SELL: without '=' they send at once; "=Load" turns prepare mode on, "=Send" off;
    // false for any other value.
    bool TakeSendMode(CTokenizer& tokens);
    // "Y" on, "N" off, anything else flips current.
    static bool YesNoToggle(const std::string& value, bool current);
    int DefaultShares() const;
    void WritePrice(int field, double price);
    void WriteShares(int field, int shares);

    void Buy(CTokenizer& tokens);
    void Sell(CTokenizer& tokens);
    void Replace(CTokenizer& tokens);
    void Price(CTokenizer& tokens);
    void Share(CTokenizer& tokens);
    void ShowShare(CTokenizer& tokens);
    void ShareCap(CTokenizer& tokens);
    void AutoDefault(CTokenizer& tokens);
    void ToggleShowShare(CTokenizer& tokens);
    void Route(CTokenizer& tokens);
    void Cancel(CTokenizer& tokens);
    void SwitchWindow(CTokenizer& tokens);
    void NoRouteOut(CTokenizer& tokens);
    void NoDirectPlus(CTokenizer& tokens);
    void DefaultOrder(CTokenizer& tokens);
    void RefreshBooks(CTokenizer& tokens);
    void DefaultShare(CTokenizer& tokens);
    void Prepare(CTokenizer& tokens);
    void StopType(CTokenizer& tokens);
    void StopPrice(CTokenizer& tokens);
    void TrailPrice(CTokenizer& tokens);
    void Preference(CTokenizer& tokens);
    void Web(CTokenizer& tokens);
    void TimeInForce(CTokenizer& tokens);
    void AllOrNone(CTokenizer& tokens);
    void BoxPosition(CTokenizer& tokens);
    void PostOnly(CTokenizer& tokens);
    void AutoCancelCover(CTokenizer& tokens);
    void ToggleOrderEntry(CTokenizer& tokens);
    void Focus(CTokenizer& tokens);
    void Read(CTokenizer& tokens);
    void Style(CTokenizer& tokens);
    void Symbol(CTokenizer& tokens);
    void Account(CTokenizer& tokens);
    void FocusedPrice(CTokenizer& tokens);
    void FocusedShares(CTokenizer& tokens);

    OrderPanel& m_panel;
    // The statement being run, for the words that take it whole.
    const char* m_statement = "";
};
