#pragma once
// What the "Equity" dialog decides: the saved and the working balance block of one account,
// the fields shown from them, the three typed fields that move the others, and what "Commit"
// sends. The dialog writes the texts the editor hands it. GUI thread.

#include "st_Account.h"

#include <functional>
#include <map>
#include <string>

class EquityEditor
{
public:
    static constexpr int IDD = 175;
    static constexpr int IDC_ACCOUNT = 1201;
    static constexpr int IDC_KIND = 1431;
    static constexpr int IDC_DAY_OPEN = 1202;
    static constexpr int IDC_NIGHT_OPEN = 1132;
    static constexpr int IDC_DAY_NOW = 1136;
    static constexpr int IDC_NIGHT_NOW = 1137;
    static constexpr int IDC_HELD = 1203;
    static constexpr int IDC_ACTUAL = 1204;
    static constexpr int IDC_TOTAL_OPEN = 1145;
    static constexpr int IDC_MARGIN_OPEN = 1146;
    static constexpr int IDC_REQUIRE_OPEN = 1147;
    static constexpr int IDC_TOTAL_NOW = 1148;
    static constexpr int IDC_MARGIN_NOW = 1149;
    static constexpr int IDC_REQUIRE_NOW = 1150;
    static constexpr int IDC_COMMIT = 1046;
    static constexpr int IDC_QUIT = 1169;

    // The logged-on trader's first rights word bit that keeps it from changing buying power.
    static constexpr std::int32_t kNoBpChange = 0x8000;

    // Writes one field's text into its control.
    using Writer = std::function<void(int id, const std::string& text)>;

    // balance: the block to change; the divisor comes from its stored account.
    explicit EquityEditor(const st_AccBalance& balance);

    const st_AccBalance& Saved() const { return m_saved; }
    const st_AccBalance& Working() const { return m_working; }
    double Divisor() const { return m_divisor; }
    // Set while the fields are being written: a change then is not the user's typing.
    bool Refreshing() const { return m_refreshing; }

    // Writes every field except the one being typed in.
    void Refresh(const Writer& write);
    // The user typed text into field id (one of the three editable ones); the others follow
    // and are rewritten, unless the text is no amount. Ignored while refreshing.
    void OnTyped(int id, const std::string& text, const Writer& write);

    enum class CommitResult
    {
        Refused, // message says why
        NoChange,
        Sent,
        NotSent,
    };
    // Refused when a typed field holds no amount.
    CommitResult Commit(std::string& message) const;

private:
    struct TypedField
    {
        int id;
        const char* label;
        double min;
    };
    static const TypedField kTypedFields[3];
    static const TypedField* Typed(int id);

    st_AccBalance m_saved{};
    st_AccBalance m_working{};
    double m_divisor = 1;
    bool m_margin = false;
    bool m_refreshing = false;
    int m_typing = 0;                   // 0 none, 1 daily, 2 overnight, 3 equity
    std::map<int, std::string> m_typed; // the last text typed into each editable field
};
