/*
 * Keeps one position being edited, shows it as form texts and sends what the user changed. A key
 * change is written into the kept copy at once and the amounts are reloaded for the new key, while
 * typed amounts stay in the form until the commit reads them into a second copy. The commit then
 * compares that copy with the stored position and sends it with the mask of differing fields, or
 * with the full mask when nothing is stored.
 */
#include "PositionEditor.h"

#include "COrderSession.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "NumberFormat.h"
#include "TextHelpers.h"
#include "st_Trader.h"

#include <cstdlib>
#include <cstring>

namespace {

// Initial shares, initial price, shares and average cost: what the server takes.
constexpr std::uint32_t kAmountBits = 0xF0;
constexpr std::uint32_t kNewMask = 0xFF;

std::string G(double value)
{
    return core::FormatDouble(value, 'g', 6);
}

std::string Time(std::int32_t t)
{
    return GetSystem().GetServerClock().FmtDateTime(t);
}

} // namespace

void PositionEditor::FillForm(PositionForm& form, bool withKey) const
{
    const st_Position& p = m_position;
    if (withKey)
    {
        char name[16] = {};
        const st_Account* account = GetAccount(p.AccountId);
        if (account != nullptr)
            GetAccountName(p.AccountId, name);
        form.account = name;
        form.symbol.assign(p.Symbol, strnlen(p.Symbol, sizeof p.Symbol));
        form.type = p.PosType >= 1 && p.PosType <= 4 ? p.GetTypeText() : "";
    }
    form.current = p.Shares == 0 ? std::string() : std::to_string(p.Shares);
    form.initShares = std::to_string(p.InitShare);
    form.initPrice = G(p.PosDouble5);
    form.avgCost = G(p.Avgcost);
    form.create = Time(p.PosInt10);
    form.modify = Time(p.PosInt11);
}

void PositionEditor::Reload(PositionForm& form)
{
    // The reload goes by the key now in m_position, so callers set the key first. Amounts typed
    // into the form are overwritten.
    m_position.Refresh();
    FillForm(form, false);
}

void PositionEditor::SetAccountText(const std::string& name, PositionForm& form)
{
    const st_Account* account = GetAccountByName(Trimmed(name).c_str());
    // Id 0 stands for an unknown name and makes ReadForm refuse; the typed text stays, as Reload
    // leaves the key controls alone.
    m_position.AccountId = account != nullptr ? account->AccountId : 0;
    Reload(form);
}

void PositionEditor::SetAccount(std::int32_t accountId, PositionForm& form)
{
    m_position.AccountId = accountId;
    char name[16] = {};
    if (GetAccount(accountId) != nullptr)
        GetAccountName(accountId, name);
    form.account = name;
    Reload(form);
}

void PositionEditor::SetSymbol(const std::string& symbol, PositionForm& form)
{
    // strncpy adds no terminator when it cuts a long symbol, so the last byte must already be 0.
    std::memset(m_position.Symbol, 0, sizeof m_position.Symbol);
    std::strncpy(m_position.Symbol, symbol.c_str(), sizeof m_position.Symbol - 1);
    Reload(form);
}

void PositionEditor::SetType(const std::string& text, PositionForm& form)
{
    m_position.PosType = static_cast<std::uint8_t>(PosTypeFromText(text.c_str()));
    Reload(form);
}

std::string PositionEditor::PreviewCurrent(const std::string& initShares) const
{
    std::int32_t typed = 0;
    if (!core::ReadWhole(initShares, 0, core::kMaxWhole, typed))
        return {};
    // With 500 shares, 300 of them initial, typing 400 shows 600. The cast makes the sum 64-bit,
    // so large values do not overflow.
    return std::to_string(static_cast<long long>(m_position.Shares) - m_position.InitShare + typed);
}

bool PositionEditor::ReadForm(const PositionForm& form, st_Position& target,
                              std::string& message) const
{
    target = m_position;
    const st_Account* account = GetAccount(target.AccountId);
    if (target.AccountId == 0 || account == nullptr)
    {
        message = "Wrong Account!";
        return false;
    }
    core::FieldReader read;
    std::string symbol;
    // The symbol comes from the kept copy, not from form.symbol, so a symbol typed without
    // SetSymbol has no effect here.
    read.Symbol("Secsym", FieldText(target.Symbol), symbol, sizeof target.Symbol - 1);
    read.Whole("Init Shares", form.initShares, target.InitShare);
    read.Number("Init Price", form.initPrice, target.PosDouble5);
    if (!read.Ok())
    {
        message = read.Refusal();
        return false;
    }
    CopyText(target.Symbol, sizeof target.Symbol, symbol.c_str());
    target.PosInt3 = account->AccInt2;
    return true;
}

PositionEditor::CommitResult PositionEditor::Commit(const PositionForm& form, std::string& message,
                                                    std::uint32_t* mask)
{
    if (!GetSystem().GetLogonTrader().IsAdmin())
    {
        message = core::kNoPositionAuthority;
        return CommitResult::Refused;
    }
    if (m_position.PosType == 0)
    {
        message = "Wrong Position Type!";
        return CommitResult::Refused;
    }
    st_Position copy{};
    if (!ReadForm(form, copy, message))
        return CommitResult::Refused;
    std::uint32_t changed = kNewMask;
    if (const st_Position* stored =
            GetPosition(copy.AccountId, copy.Symbol, static_cast<int>(copy.PosType)))
    {
        changed = copy.Compare(*stored);
        // A difference outside the amount bits alone sends nothing: 0x08 & 0xF0 is 0. The caller's
        // mask is then left untouched.
        if ((changed & kAmountBits) == 0)
            return CommitResult::NoChange;
    }
    // Set before sending, so the caller has the mask after NotSent as well.
    if (mask != nullptr)
        *mask = changed;
    if (COrderSession().SendPosition(copy, changed) == 0)
    {
        message = "Not connected to the order server: the position was not sent.";
        return CommitResult::NotSent;
    }
    return CommitResult::Sent;
}

void PositionEditor::New(PositionForm& form)
{
    m_position.Reset(1);
    FillForm(form, true);
}
