#pragma once
// An alert item: a named condition over quotes, time, P/L, order events and news, with the
// actions it runs when the condition becomes true. Kept in the alert manager's item map and
// in configuration section "ALERT<id>". Plain record; GUI thread.
//
// A condition is a list of tokens joined by ','. A token is an item letter (AlertItems), an
// operator digit (AlertOperators; none for "F" and "C") and the value text. The condition
// readers here read only the stores; the check and the actions are the alert engine's
// (Client/triggers), which defines those members.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CSymbolData;
struct st_News;
struct st_OrderEvent;

// The context of one check pass.
struct st_AlertEvent
{
    static constexpr int kTimer = 0;
    static constexpr int kOrderEvent = 1;
    static constexpr int kNews = 2;

    int kind = kTimer;
    const st_OrderEvent* event = nullptr; // the order event of a kOrderEvent pass
    const st_News* news = nullptr;        // the headline of a kNews pass
    CSymbolData* quote = nullptr;         // set by Evaluate for the item being evaluated
};

// One row of the item table, in the order the dialogs list it.
struct AlertItem
{
    char letter;
    const char* caption;
};
constexpr int kAlertItemCount = 12;
extern const AlertItem AlertItems[kAlertItemCount];
// The operator captions of the digits '1' to '5'.
constexpr int kAlertOperatorCount = 5;
extern const char* const AlertOperators[kAlertOperatorCount];

// One token of a condition with its value read once: what an evaluation compares. The
// operator and the value are kept as the inclusive range the live quantity must lie in (an
// empty one when the value or the operator is not one the item can hold).
struct AlertToken
{
    char letter = '\0';
    char op = '\0';       // the operator digit; '\0' when the token has none
    bool maxLoss = false; // "P" against the account's loss limit
    double low = 1;       // prices and P/L
    double high = 0;
    long long lowWhole = 1; // volume, order id, token, seconds of the day
    long long highWhole = 0;
    double CSymbolData::*quote = nullptr; // the level 1 price a "B", "A" or "L" token reads
    std::string_view value;               // the text after the letter and the operator digit
};

// What a pass compares for one token, a quarter of the token's size: a level 1 price token's
// range, its low end no lower than the least price the token holds for, any other token
// through its full reading.
struct AlertTest
{
    double low = 1;
    double high = 0;
    double CSymbolData::*quote = nullptr; // set for a level 1 price token
    const AlertToken* token = nullptr;    // set for any other token

    explicit AlertTest(const AlertToken& read);
};

// A condition text split into its non-empty tokens, kept with a copy of the text they were
// read from, which their values view: built in place, never copied or moved.
struct AlertCondition
{
    AlertCondition() = default;
    AlertCondition(const AlertCondition&) = delete;
    AlertCondition& operator=(const AlertCondition&) = delete;

    // Reads the condition's tokens.
    void Read(const char* condition);
    // Reads the text as one token, commas and all.
    void ReadToken(const char* token);
    // Whether condition still is the text the tokens were read from.
    bool Reads(const char* condition) const
    {
        return condition[length] == '\0' && std::memcmp(text, condition, length) == 0;
    }

    std::size_t length = 0;
    char text[200] = {};
    std::vector<AlertToken> tokens;
};

// Appends the non-empty tokens of a condition text, split at ',', to tokens; their values
// view text.
void ReadAlertTokens(std::string_view text, std::vector<AlertToken>& tokens);
// Appends one token, its letter, operator digit and value read once; its value views whole.
void AddAlertToken(std::string_view whole, std::vector<AlertToken>& tokens);

// The fields a check pass reads (flags, symbol, the condition) lead, and an item starts a cache
// line: a pass over many items reads one line of each whose condition is short. The symbol
// and the condition start on 8-byte boundaries, the pass compares them in words. The scratch
// follows; only an item whose check goes on to the full evaluation writes it.
struct alignas(64) st_Alert
{
    // Flag bits.
    static constexpr int kEnable = 0x1;
    static constexpr int kAutoDelete = 0x2;
    static constexpr int kTriggered = 0x4;
    static constexpr int kAutoReset = 0x8;
    static constexpr int kShowWindow = 0x10;
    static constexpr int kSound = 0x20;
    static constexpr int kBeep = 0x40;
    static constexpr int kOrderAction = 0x80;
    static constexpr int kLoop = 0x100;
    static constexpr int kSounding = 0x200;
    static constexpr int kGroupAction = 0x400;
    static constexpr int kSpeak = 0x800;
    static constexpr int kWatchesFills = 0x10000;
    static constexpr int kWatchesNews = 0x20000;
    static constexpr int kWatchesOrders = 0x40000;
    static constexpr int kNewFlags = 0x171;
    // The longest condition text.
    static constexpr int kMaxCondition = 199;

    // Check results.
    static constexpr int kFired = 1;
    static constexpr int kRepeats = 2; // triggered, sounding and looping: the sounds again

    int id = 0;
    int flags = kNewFlags;
    char symbol[20] = {};
    // Scratch of one evaluation: the account an "a" token picked, then the order event and the
    // symbol's record.
    int plAccount = 0;
    char condition[200] = {};
    const st_OrderEvent* event = nullptr;
    CSymbolData* quote = nullptr;
    // The net P/L a "P" token compared, with plValued set once one did.
    double plValue = 0;
    bool plValued = false;
    char name[20] = {};
    char soundFile[50] = {};
    int actionId = 0;
    int isGroup = 0;
    // The condition as last read; read again once its text changes.
    std::shared_ptr<const AlertCondition> parsed;

    // Writes the whole item to its section and commits it (CSystem::CommitCfg); 1.
    int SaveCfg() const;
    // Reads section "ALERT<id>" into the item and takes that id; 1.
    int LoadCfg(int alertId);
    // Removes the item's section and commits; 1.
    int DeleteCfg() const;
    // Rewrites "SEC" only (after firing or re-arming), without a commit: the caller commits
    // what must survive a crash; 1.
    int SaveState() const;

    // ---- the condition (reads the stores only) ----

    // Copies id, name, symbol, flags, condition and sound file.
    void CopyFrom(const st_Alert& other);
    // Clears kTriggered and kSounding.
    void Reset();
    // Whether the item needs feeds: false when disabled, or triggered without auto reset.
    // Otherwise derives kWatchesFills (cleared first), kWatchesNews and kWatchesOrders from
    // the tokens and is true when some token reads a quote, fills, cancels, news or orders.
    bool IsArmed();
    // 1 when every token of the condition holds for the pass (stopping at the first that
    // fails), else 0; an empty condition never holds. Looks the symbol up (not created) into
    // quote here and in event, takes event's order event and clears the P/L account.
    int Evaluate(st_AlertEvent& event);
    // The same over tokens read from the condition's current text.
    int Evaluate(st_AlertEvent& event, std::span<const AlertToken> tokens);
    // The same over their tests, with found what the symbol store holds now for the symbol
    // (null when nothing), which the caller looked up.
    int Evaluate(st_AlertEvent& event, std::span<const AlertTest> tests, CSymbolData* found);
    // 1 when one token holds.
    int EvalToken(const char* token, st_AlertEvent& event);
    int EvalToken(const AlertToken& token, st_AlertEvent& event);
    // The condition's tokens, read from its text only when that has changed.
    const std::vector<AlertToken>& Tokens();
    // The readable condition: each token's captions and value run together, joined by ','
    // (a token outside the tables as it stands).
    std::string GetConditionText() const;

    // The captions and the value of a token; false for a letter or an operator digit outside
    // the tables. "F" and "C" give an empty operator and value.
    static bool SplitToken(const char* token, std::string& item, std::string& op,
                           std::string& value);
    // The token of captions and a value: the letter, the operator digit ("3" for "Acc", none
    // for "Fill" and "Canceled"), the value. False for a caption outside the tables, or a
    // value the item cannot hold (not a finite number, not a 32-bit integer, a time outside
    // 0:0:0-23:59:59, a ','); reason, when given, then says which.
    static bool MakeToken(const char* item, const char* op, const char* value, std::string& token,
                          std::string* reason = nullptr);
    // pl OP the account's maximum loss limit as a P/L level: a limit of 500 is a loss, a P/L
    // of -500. False for an operator outside 1-5.
    static bool CompareMaxLoss(double pl, char op, double limit);

    // ---- the check and the actions (the alert engine) ----

    // One check: not enabled, nothing (0). Triggered: re-armed (and saved) when auto reset
    // is set and the condition no longer holds; kRepeats when looping and still sounding.
    // Armed: when the condition holds, kTriggered and kSounding are set and saved: kFired.
    // Runs no action: the caller runs them once the pass is over.
    int Check(st_AlertEvent& event);
    // The same over tokens read from the condition's current text, or over their tests with
    // the symbol looked up (as Evaluate's).
    int Check(st_AlertEvent& event, std::span<const AlertToken> tokens);
    int Check(st_AlertEvent& event, std::span<const AlertTest> tests, CSymbolData* found);
    // The actions of a fired item, in order: ShowPopup, PlaySound, RunOrder.
    void ShowPopup() const;
    // The sound file (kSound), the beeps (kBeep) and the speech (kSpeak).
    void PlaySound(const st_AlertEvent& event) const;
    void Speak(const st_AlertEvent& event) const;
    // Sends the predefined order (kOrderAction) or group (kGroupAction) of the action id.
    void RunOrder() const;
};

// x OP value for the text of an operator digit followed by a value: prices compare as
// doubles, "3" within 0.0000001. False for another operator or a value that is not a finite
// number.
bool CompareByOperator(double x, const char* opValue);
// n OP value for a 32-bit integer value. False for another operator or a value that is not a
// 32-bit integer.
bool CompareIntByOperator(long long n, const char* opValue);
// seconds OP h*3600+m*60+s for a value "h:m:s". False for another operator or a time outside
// 0-23, 0-59, 0-59.
bool CompareTimeOfDay(long long seconds, const char* opValue);
