// The trade panel's account field: which accounts it lists, keeping the list in step with
// access changes, the position in the chosen account and the side buttons it labels.
#include "CSystem.h"
#include "CTradePanel.h"
#include "FieldReader.h"
#include "PanelAccounts.h"
#include "TradePanelIds.h"
#include "TradeSteps.h"
#include "st_AccAccess.h"
#include "st_AccRisk.h"
#include "st_Account.h"

#include <QComboBox>

#include <cstdio>

using namespace tradepanel;

// Looks the account up by the text now in the field, not by the selected list entry, so the result
// follows what the field shows. A form without an account field gives null.
st_AccAccess* CTradePanel::GetAccount() const
{
    if (!Has(kIdAccount))
        return nullptr;
    return m_accessFinder.Find(GetText(kIdAccount));
}

int CTradePanel::GetPosition() const
{
    return panelaccounts::NetShares(GetAccount(), m_symbol);
}

void CTradePanel::SharesToPosition()
{
    SetText(kIdShares, tradesteps::FormatShares(GetPosition()));
}

void CTradePanel::FillAccounts()
{
    CAdvComboBox* combo = Combo(kIdAccount);
    // Emptied before the combo check, so a form without an account field keeps no names from an
    // earlier list.
    m_accountNames.RemoveAll();
    if (combo == nullptr)
        return;
    // A counter rather than a flag, so nested writes keep change handling quiet until the
    // outermost one ends. Each raise needs its matching decrement before the method returns.
    ++m_selfChange;
    combo->ResetContent();
    const panelaccounts::List list = panelaccounts::ListAccounts();
    for (const panelaccounts::Entry& entry : list.entries)
    {
        const int index = combo->AddString(entry.text);
        combo->SetItemData(index, static_cast<std::uint32_t>(entry.accountId));
        m_accountNames.Add(entry.text.c_str(), entry.traderId);
    }
    SelectDefaultAccount(list.defaultText);
    --m_selfChange;
    // Called once after the list is complete, so the side buttons and discretion box are updated
    // for the final selection only.
    OnAccountChange();
}

// Callers raise m_selfChange around this and call OnAccountChange afterwards; it does neither
// itself.
void CTradePanel::SelectDefaultAccount(const std::string& defaultText)
{
    CAdvComboBox* combo = Combo(kIdAccount);
    if (combo == nullptr)
        return;
    combo->SetCurSel(0);
    if (!defaultText.empty())
        combo->SelectString(-1, defaultText);
}

void CTradePanel::KeepOrTakeAccount()
{
    // An account that still resolves is left alone, so the trader's own choice survives.
    if (GetAccount() != nullptr)
        return;
    ++m_selfChange;
    SelectDefaultAccount(panelaccounts::ListAccounts().defaultText);
    --m_selfChange;
    OnAccountChange();
}

void CTradePanel::SetAccount(int accountId)
{
    CAdvComboBox* combo = Combo(kIdAccount);
    if (combo == nullptr)
        return;
    ++m_selfChange;
    if (accountId == -1)
    {
        combo->SetWindowText("");
    }
    else
    {
        char name[24] = {};
        if (const st_Account* account = ::GetAccount(accountId))
            std::snprintf(name, sizeof name, "%s", account->AccName);
        // An exact match comes first, so that an earlier, longer entry merely containing the name
        // does not win: "A1" prefers its own entry to "A12". Failing that, the first entry
        // containing the name is taken, and failing that, entry 0.
        int index = combo->FindStringExact(-1, name);
        for (int i = 0; index < 0 && i < combo->GetCount(); ++i)
        {
            if (combo->GetLBText(i).find(name) != std::string::npos)
                index = i;
        }
        combo->SetCurSel(index < 0 ? 0 : index);
    }
    --m_selfChange;
}

void CTradePanel::ClearAccounts()
{
    m_accountNames.RemoveAll();
    if (CAdvComboBox* combo = Combo(kIdAccount))
        combo->ResetContent();
}

void CTradePanel::OnAccountChange()
{
    UpdateSideButtons(0);
    auto* discretion = qobject_cast<QComboBox*>(Item(kIdDiscretion));
    if (discretion == nullptr)
        return;
    const st_AccAccess* entry = GetAccount();
    const st_Account* account = entry != nullptr ? ::GetAccount(entry->AccountId) : nullptr;
    // Each pointer is tested before the next is followed; a missing entry, account or risk record
    // counts as the flag being off, which hides the box and sets it to index 2.
    const bool used =
        account != nullptr && account->Risk != nullptr && (account->Risk->Flags & 0x20) != 0;
    discretion->setCurrentIndex(used ? 0 : 2);
    discretion->setVisible(used);
}

void CTradePanel::OnAccAccessChanged(const st_AccAccess& entry, int action)
{
    CAdvComboBox* combo = Combo(kIdAccount);
    if (combo == nullptr)
        return;
    std::string text;
    const bool listable = panelaccounts::AccessEntryLabel(entry, text, action) != 0;
    if (text.empty())
        return;
    // The name map tells whether the field lists the entry, so it must change together with the
    // combo. A notice that leaves the listing as it was changes neither.
    const bool listed = m_accountNames.Find(text.c_str()) != nullptr;
    bool selected = false;
    ++m_selfChange;
    if (listed && !listable)
    {
        const int index = combo->FindStringExact(-1, text);
        if (index >= 0)
            combo->DeleteString(index);
        m_accountNames.Remove(text.c_str());
    }
    else if (!listed && listable)
    {
        const int index = combo->AddString(text);
        combo->SetItemData(index, static_cast<std::uint32_t>(entry.AccountId));
        m_accountNames.Add(text.c_str(), entry.TraderId);
        // Access entries come after the panel at logon: an empty field takes the first of the
        // trader's own accounts that orders may be sent for, as a fresh list would.
        constexpr std::int32_t kOwnDefault = panelaccounts::kMayTrade | panelaccounts::kMaySend;
        // Both bits must be set, hence the comparison with the whole mask; a nonzero test would
        // accept either one alone.
        if (GetAccount() == nullptr && entry.TraderId == GetSystem().GetTraderID() &&
            (entry.AccFlags & kOwnDefault) == kOwnDefault)
        {
            combo->SelectString(-1, text);
            selected = true;
        }
    }
    --m_selfChange;
    // Runs after the guard is lowered, and only if this notice filled the field.
    if (selected)
        OnAccountChange();
}

// Without an account the buttons keep their present labels and states. In cover mode the position
// alone decides, and the shares field is not read.
int CTradePanel::UpdateSideButtons(int enableBoth)
{
    const st_AccAccess* entry = GetAccount();
    if (entry == nullptr)
        return 0;
    QWidget* sellShort = Item(kIdSellShort);
    const int position = GetNetPosition(entry->AccountId, m_symbol);
    auto label = [this](int id, const char* text, bool enabled) {
        SetText(id, text);
        if (QWidget* button = Item(id))
            button->setEnabled(enabled);
    };
    if (GetSystem().GetSettings().coverMode)
    {
        if (position > 0)
        {
            label(kIdSellShort, "COVER", true);
            label(kIdBuy, "BUY", false);
        }
        else if (position < 0)
        {
            label(kIdBuy, "COVER", true);
            label(kIdSellShort, "SELL", false);
        }
        return 1;
    }
    if (enableBoth == 1)
    {
        label(kIdBuy, "BUY", true);
        if (sellShort != nullptr)
            sellShort->setEnabled(true);
    }
    const st_Account* account = ::GetAccount(entry->AccountId);
    const char* side = "SHRT";
    if (account != nullptr && account->IsDvp())
    {
        side = "SELL";
    }
    else
    {
        // Shares that are no count yet (while being typed) count as none.
        std::int32_t shares = 0;
        core::ReadWhole(GetText(kIdShares), 0, core::kMaxWhole, shares);
        // Widened before adding, so a large share count cannot overflow the sum.
        const long long needed =
            static_cast<long long>(shares) + GetOpenSellShares(entry->AccountId, m_symbol, 1000);
        // With a position of 500 and 200 shares in open sells, typing 300 needs 500 and shows
        // SELL; typing 301 needs 501 and shows SHRT. The zero test keeps a flat account with no
        // shares typed on SHRT, where 0 >= 0 would otherwise pass.
        if (position != 0 && position >= needed)
            side = "SELL";
    }
    SetText(kIdSellShort, side);
    return 1;
}
