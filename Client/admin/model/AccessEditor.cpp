/*
 * Edits one access entry, the rights a trader has on an account, in a working copy that the form
 * is filled from and read back into. Choosing a trader or account reloads the copy from the stored
 * entry of that pair; Commit and Delete then send the copy through the order session. A nonzero
 * m_date marks an entry that is stored, and display and deletion both depend on it. The list's
 * filter is a separate snapshot of the two ids, taken only by SetFilter.
 */
#include "AccessEditor.h"

#include "COrderSession.h"
#include "CSystem.h"
#include "st_Account.h"
#include "st_Deal.h"
#include "st_Trader.h"

#include <cstdio>

void AccessEditor::Clear()
{
    m_entry = st_AccAccess{};
}

void AccessEditor::Select(std::int32_t traderId, std::int32_t accountId)
{
    Clear();
    if (const st_AccAccess* stored = GetAccAccess(traderId, accountId))
        m_entry = *stored;
}

// Both ids stay in place when the pair has no stored entry. Setting m_date to 0 makes IsComplete
// false, so FillForm shows an empty form and Delete refuses.
void AccessEditor::LoadPair()
{
    if (const st_AccAccess* stored = GetAccAccess(m_entry.TraderId, m_entry.AccountId))
    {
        m_entry = *stored;
        return;
    }
    m_entry.AccFlags = 0;
    m_entry.DealId = 0;
    m_entry.m_date = 0;
}

bool AccessEditor::SetTrader(std::int32_t traderId)
{
    // Entering the same id again must not reload the pair, which would overwrite the working
    // entry.
    if (traderId == m_entry.TraderId)
        return false;
    m_entry.TraderId = traderId;
    LoadPair();
    return true;
}

bool AccessEditor::SetAccount(std::int32_t accountId)
{
    if (accountId == m_entry.AccountId)
        return false;
    m_entry.AccountId = accountId;
    LoadPair();
    return true;
}

std::int32_t AccessEditor::TraderIdOfName(const std::string& name)
{
    const st_Trader* trader = name.empty() ? nullptr : GetTraderByName(name.c_str());
    return trader ? trader->TraderId : 0;
}

std::int32_t AccessEditor::AccountIdOfName(const std::string& name)
{
    const st_Account* account = name.empty() ? nullptr : GetAccountByName(name.c_str());
    return account ? account->AccountId : 0;
}

bool AccessEditor::IsComplete() const
{
    return m_entry.TraderId != 0 && m_entry.AccountId != 0 && m_entry.m_date != 0;
}

bool AccessEditor::MayChange()
{
    return GetSystem().GetLogonTrader().IsAdmin();
}

AccessForm AccessEditor::FillForm() const
{
    AccessForm form;
    char name[24];
    // The one name buffer serves both lookups, so each result is copied into the form before the
    // next call.
    if (m_entry.TraderId != 0 && GetTrader(m_entry.TraderId) != nullptr &&
        GetTraderName(m_entry.TraderId, name))
        form.trader = name;
    if (m_entry.AccountId != 0 && GetAccountName(m_entry.AccountId, name))
        form.account = name;
    form.deal = m_entry.DealId;
    form.dealOp = m_entry.AccInt4;
    form.dealFt = m_entry.AccInt5;
    if (!IsComplete())
    {
        // With the deal at -1 and the kind still at its default -1, CheckEntry refuses the form
        // until the user picks both.
        form.deal = -1;
        return form;
    }
    const std::int32_t flags = m_entry.AccFlags;
    form.enable = (flags & 0x1) != 0;
    form.trade = (flags & 0x8) != 0;
    form.feeBill = (flags & 0x10) != 0;
    form.solicit = (flags & 0x20) != 0;
    // The type is compared as a whole masked value, not bit by bit.
    switch (flags & st_AccAccess::kTypeMask)
    {
    case st_AccAccess::kOwner:
        form.kind = 0;
        break;
    case st_AccAccess::kLta:
        form.kind = 1;
        break;
    case st_AccAccess::kDiscretion:
        form.kind = 2;
        break;
    // Type bits that match none of the three leave kind at -1, which CheckEntry answers with
    // "Invalid Type!".
    default:
        break;
    }
    return form;
}

std::vector<DealItem> AccessEditor::DealItems()
{
    std::vector<DealItem> items;
    // The lock is held for the whole walk. The items hold their own id and text, so nothing refers
    // to the store once it is released.
    ScopedLock<CLockedIntMap<st_Deal*>> hold(DealStore);
    for (auto* node = DealStore.GetFirst(); node; node = DealStore.GetNext(node))
    {
        const st_Deal& deal = *node->value;
        char text[40];
        // The precision stops the read at the end of the name field even if it has no terminator;
        // text longer than 39 characters is cut.
        std::snprintf(text, sizeof text, "%d:%.*s", deal.DealId, static_cast<int>(sizeof deal.name),
                      deal.name);
        items.push_back({deal.DealId, text});
    }
    return items;
}

// Writes straight into the working entry, so the ids must have been set through SetTrader and
// SetAccount before. The names in the form are not looked up here.
bool AccessEditor::CheckEntry(const AccessForm& form, std::string& message)
{
    st_AccAccess& e = m_entry;
    // The flag word is rebuilt from nothing: enable, trade and fee bill give 0x1 | 0x8 | 0x10 =
    // 0x19, plus the bits of the chosen type.
    e.AccFlags = 0;
    if (e.TraderId <= 0)
    {
        message = "Invalid Trader!";
        return false;
    }
    if (e.AccountId <= 0)
    {
        message = "Invalid Account!";
        return false;
    }
    if (form.enable)
        e.AccFlags |= 0x1;
    // The order must match AccessForm::kKinds and the cases in FillForm, since form.kind is the
    // index into all of them.
    static constexpr std::int32_t kKindBits[] = {st_AccAccess::kOwner, st_AccAccess::kLta,
                                                 st_AccAccess::kDiscretion};
    if (form.kind < 0 || form.kind > 2)
    {
        message = "Invalid Type!";
        return false;
    }
    e.AccFlags |= kKindBits[form.kind];
    if (form.trade)
        e.AccFlags |= 0x8;
    if (form.feeBill)
        e.AccFlags |= 0x10;
    if (form.solicit)
        e.AccFlags |= 0x20;
    if (form.deal < 0)
    {
        e.DealId = 0;
        message = "Invalid Deal id!";
        return false;
    }
    e.DealId = form.deal;
    // Unlike the main deal, these two are optional: -1 for no selection is stored as 0.
    e.AccInt4 = form.dealOp < 0 ? 0 : form.dealOp;
    e.AccInt5 = form.dealFt < 0 ? 0 : form.dealFt;
    return true;
}

bool AccessEditor::Commit(const AccessForm& form, std::string& message)
{
    message.clear();
    if (!MayChange())
        return true;
    if (!CheckEntry(form, message))
        return false;
    COrderSession().SendAccAccess(m_entry, 2);
    return true;
}

bool AccessEditor::Delete() const
{
    if (!MayChange() || m_entry.m_date == 0)
        return false;
    COrderSession().SendAccAccess(m_entry, 3);
    return true;
}

// A missing id becomes -1, the wildcard Match tests for. Trader 7 with no account gives the
// filters 7 and -1, which pass every entry of trader 7.
void AccessEditor::SetFilter()
{
    m_traderFilter = m_entry.TraderId > 0 ? m_entry.TraderId : -1;
    m_accountFilter = m_entry.AccountId > 0 ? m_entry.AccountId : -1;
}

bool AccessEditor::Match(const st_AccAccess& entry) const
{
    return (m_accountFilter == -1 || entry.AccountId == m_accountFilter) &&
           (m_traderFilter == -1 || entry.TraderId == m_traderFilter);
}

std::array<std::string, AccessEditor::kColumnCount>
AccessEditor::RowTexts(const st_AccAccess& entry)
{
    std::array<std::string, kColumnCount> row;
    char text[24];
    GetTraderName(entry.TraderId, text);
    row[kColTrader] = text;
    GetAccountDisplayName(entry.AccountId, text);
    row[kColAccount] = text;
    entry.GetLetters(text);
    row[kColStatus] = text;
    row[kColDeal] = std::to_string(entry.DealId);
    row[kColDate] = GetSystem().GetServerClock().FmtDateTime(entry.m_date);
    return row;
}
