/*
 * Edits one account's balance block as two copies, the saved one and the working one. Each typed
 * opening figure that reads as an amount is set in the working copy, and the fields that depend on
 * it are recomputed from the saved copy plus the difference, so successive keystrokes do not add
 * up. The fields are then rewritten through the caller's writer, with a flag that keeps those
 * writes from counting as typing. Commit checks the kept texts again and compares the two copies
 * to decide what to send.
 */
#include "EquityEditor.h"

#include "AccountEditor.h"
#include "COrderSession.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "st_Trader.h"

#include <cstdio>

namespace {

// The balance block's field of a mask bit (those the dialog shows).
double& Field(st_AccBalance& b, int bit)
{
    // Bits 1 to 3 are the typed opening figures. Bit 11 has no case of its own: it reaches
    // MarginReq through the default, as any other number would.
    switch (bit)
    {
    case 1:
        return b.StartBP;
    case 2:
        return b.BalDouble2;
    case 3:
        return b.StartEquity;
    case 4:
        return b.StartMarginEquity;
    case 5:
        return b.BalDouble5;
    case 6:
        return b.BuyingPower;
    case 7:
        return b.StartOvernightBP;
    case 8:
        return b.HeldBP;
    case 9:
        return b.Equity;
    case 10:
        return b.MarginEquity;
    default:
        return b.MarginReq;
    }
}

std::string Number(double value)
{
    // Ten significant digits: 1234567.891 shows whole, while 12345678901 becomes 1.23456789e+10.
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

} // namespace

// The three fields the administrator types, in the dialog's order: buying power is not
// negative, equity may be.
const EquityEditor::TypedField EquityEditor::kTypedFields[] = {
    {IDC_DAY_OPEN, "Daily Open", 0},
    {IDC_NIGHT_OPEN, "Over Night Open", 0},
    {IDC_TOTAL_OPEN, "Total Open", -core::kMaxAmount},
};

const EquityEditor::TypedField* EquityEditor::Typed(int id)
{
    for (const TypedField& field : kTypedFields)
    {
        if (field.id == id)
            return &field;
    }
    return nullptr;
}

EquityEditor::EquityEditor(const st_AccBalance& balance) : m_saved(balance), m_working(balance)
{
    // Only a known cash account gets the divisor; a margin account, or one not found, keeps 1.
    const st_Account* account = GetAccount(balance.AccountId);
    m_margin = account != nullptr && account->IsMargin();
    if (account != nullptr && !m_margin)
        m_divisor = AccountEditor::BpDivisor();
}

void EquityEditor::Refresh(const Writer& write)
{
    // Raised before the first write, because a control that reports its own change would lead back
    // into OnTyped.
    m_refreshing = true;
    const st_AccBalance& w = m_working;
    char name[24];
    GetAccountName(w.AccountId, name);
    write(IDC_ACCOUNT, name);
    write(IDC_KIND, m_margin ? "Margin" : "Cash");
    // The field being typed in is left alone: after "1.50" a rewrite would put "1.5" under the
    // cursor.
    if (m_typing != 1)
        write(IDC_DAY_OPEN, Number(w.StartBP / m_divisor));
    if (m_typing != 2)
        write(IDC_NIGHT_OPEN, Number(w.BalDouble2 / m_divisor));
    write(IDC_DAY_NOW, Number(w.BuyingPower / m_divisor));
    write(IDC_NIGHT_NOW, Number(w.StartOvernightBP / m_divisor));
    write(IDC_HELD, Number(w.HeldBP / m_divisor));
    write(IDC_ACTUAL, Number((w.BuyingPower - w.HeldBP) / m_divisor));
    if (m_typing != 3)
        write(IDC_TOTAL_OPEN, Number(w.StartEquity));
    write(IDC_MARGIN_OPEN, Number(w.StartMarginEquity));
    write(IDC_REQUIRE_OPEN, Number(w.BalDouble5));
    write(IDC_TOTAL_NOW, Number(w.Equity));
    write(IDC_MARGIN_NOW, Number(w.MarginEquity));
    write(IDC_REQUIRE_NOW, Number(w.MarginReq));
    m_refreshing = false;
}

void EquityEditor::OnTyped(int id, const std::string& text, const Writer& write)
{
    if (m_refreshing)
        return;
    const TypedField* field = Typed(id);
    if (field == nullptr)
        return;
    // Kept before the text is parsed, so that Commit also sees one that is no amount.
    m_typed[id] = text;
    double typed = 0;
    // A text that is no amount moves nothing; "Commit" names the field.
    if (!core::ReadNumber(text, field->min, core::kMaxAmount, typed))
        return;
    if (id == IDC_DAY_OPEN || id == IDC_NIGHT_OPEN)
    {
        // The open buying power and the current one move together.
        const int open = id == IDC_DAY_OPEN ? 1 : 2;
        const int now = id == IDC_DAY_OPEN ? 6 : 7;
        const double value = typed * m_divisor;
        // With a divisor of 4 and a saved open of 40000, typing 12000 gives 48000 and a delta of
        // 8000, which the current figure gains too.
        const double delta = value - Field(m_saved, open);
        Field(m_working, open) = value;
        Field(m_working, now) = Field(m_saved, now) + delta;
        m_typing = open;
    }
    else if (id == IDC_TOTAL_OPEN)
    {
        const double delta = typed - m_saved.StartEquity;
        m_working.StartEquity = typed;
        // Equity is not divided. Raising the open from 10000 to 12000 adds 2000 to bits 4, 9 and
        // 10 and takes 2000 off bits 5 and 11.
        for (int bit : {4, 9, 10})
            Field(m_working, bit) = Field(m_saved, bit) + delta;
        for (int bit : {5, 11})
            Field(m_working, bit) = Field(m_saved, bit) - delta;
        m_typing = 3;
    }
    else
    {
        return;
    }
    Refresh(write);
}

EquityEditor::CommitResult EquityEditor::Commit(std::string& message) const
{
    const st_Trader& trader = GetSystem().GetLogonTrader();
    if (!trader.IsAdmin())
    {
        message = core::kNoAuthorityAdmin;
        return CommitResult::Refused;
    }
    if (m_working.AccountId == 0)
    {
        message = "Account is invalid!";
        return CommitResult::Refused;
    }
    if (trader.TraderRights[0] & kNoBpChange)
    {
        message = "No Permission to change BP!";
        return CommitResult::Refused;
    }
    core::FieldReader read;
    for (const TypedField& field : kTypedFields)
    {
        // A field never typed into has no entry here and cannot refuse the commit.
        const auto typed = m_typed.find(field.id);
        double value = 0;
        if (typed != m_typed.end())
            read.Number(field.label, typed->second, value, field.min);
    }
    if (!read.Ok())
    {
        message = read.Refusal();
        return CommitResult::Refused;
    }
    // 0xE keeps bits 1 to 3. Bit 0 is added only at the send, after this test, so it cannot make
    // an unchanged block count as changed.
    const std::uint32_t mask = m_saved.Compare(m_working) & 0xE;
    if (mask == 0)
        return CommitResult::NoChange;
    // Only the opening figures typed go: the broker moves the current ones by as much itself,
    // so a fill booked while the dialog was open is not written over by its copy.
    COrderSession session;
    const int sent = session.SendAccBalance(m_working, mask | 0x1);
    return sent == COrderSession::kSent ? CommitResult::Sent : CommitResult::NotSent;
}
