#pragma once
// What the position editor decides: the form a position is shown in, the key changes that
// reload the amounts of the stored position with the new key, the preview of "Current
// Shares" while initial shares are typed, and "Commit", which checks the form and sends the
// changed fields through the order session. Keeps its own copy of the edited position; the
// order server's stored position comes back on the position channel. GUI thread.

#include "st_Account.h"

#include <cstdint>
#include <string>

// The editor's controls as texts.
struct PositionForm
{
    static constexpr int IDC_ACCOUNT = 1150;
    static constexpr int IDC_CHOOSE = 1020;
    static constexpr int IDC_SYMBOL = 1054;
    static constexpr int IDC_TYPE = 1052;
    static constexpr int IDC_INIT_SHARES = 1199;
    static constexpr int IDC_INIT_PRICE = 1200;
    static constexpr int IDC_CURRENT = 1151;
    static constexpr int IDC_AVG_COST = 1152;
    static constexpr int IDC_CREATE = 1154;
    static constexpr int IDC_MODIFY = 1155;
    static constexpr const char* kTypes[] = {"Cash", "Margin", "Short", "Bullet"};

    std::string account;
    std::string symbol;
    std::string type;
    std::string current;
    std::string initShares;
    std::string initPrice;
    std::string avgCost;
    std::string create;
    std::string modify;
};

class PositionEditor
{
public:
    enum class CommitResult
    {
        Refused,  // the message says why; the dialog stays open
        NoChange, // nothing sent, the dialog stays open
        Sent,     // the dialog closes
        NotSent,  // nothing took the request: the message says so; the dialog stays open
    };

    explicit PositionEditor(const st_Position& position) : m_position(position) {}

    const st_Position& Position() const { return m_position; }

    // The position into form; the account, symbol and type only withKey.
    void FillForm(PositionForm& form, bool withKey) const;
    // Key changes: each reloads the amounts of the stored position with the new key (or zeroes
    // them) and shows the form without the key controls.
    void SetAccountText(const std::string& name, PositionForm& form);
    void SetAccount(std::int32_t accountId, PositionForm& form);
    void SetSymbol(const std::string& symbol, PositionForm& form);
    void SetType(const std::string& text, PositionForm& form);
    // "Current Shares" while initShares is typed: Shares less the loaded initial shares plus
    // the typed ones.
    std::string PreviewCurrent(const std::string& initShares) const;
    // The form into target (a copy of the edited position); false with the message.
    bool ReadForm(const PositionForm& form, st_Position& target, std::string& message) const;
    // "Commit"; mask, when given, gets the mask sent.
    CommitResult Commit(const PositionForm& form, std::string& message,
                        std::uint32_t* mask = nullptr);
    // "New": a zeroed position, key included.
    void New(PositionForm& form);

private:
    void Reload(PositionForm& form);

    st_Position m_position;
};
