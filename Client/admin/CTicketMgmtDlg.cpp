/*
 * Sets up the ticket panel from two tables, which the base class receives in the constructor, and
 * connects its commands to the ticket model. Filtering reads the band into a TicketFilterInput and
 * lets the model's filter accept or refuse it. Commands that OnCommand does not handle itself go
 * on to the base.
 */
#include "CTicketMgmtDlg.h"

#include "Prompts.h"
#include "st_Ticket.h"

const CTicketMgmtDlg::BandField CTicketMgmtDlg::kFields[] = {
    {"Stat", IDC_STATUS, {4, 4, 84, 22}, 28, BandKind::Combo, kOpenStatuses},
    {"Br#", IDC_BRANCH, {122, 4, 120, 22}, 26, BandKind::Combo, {}, BandList::Branches},
    {"Symb", IDC_SYMBOL, {274, 4, 64, 22}, 34, BandKind::Edit},
    {"Route", IDC_ROUTE, {378, 4, 76, 22}, 36, BandKind::EditableCombo, {}, BandList::Routes},
    {"Trader", IDC_TRADER, {4, 32, 60, 22}, 50, BandKind::Edit},
    {"Acct#", IDC_ACCOUNT, {120, 32, 72, 22}, 36, BandKind::Edit},
    {"Cat.", IDC_CATEGORY, {234, 32, 90, 22}, 26, BandKind::Combo, kCategories},
};

const CTicketMgmtDlg::BandButton CTicketMgmtDlg::kButtons[] = {
    {"Filter", IDC_FILTER, {500, 3, 54, 24}},
    {"Clr", IDC_CLEAR, {556, 3, 44, 24}},
    {"Sort", IDC_SORT, {602, 3, 44, 24}},
    {"Fit", IDC_FIT, {648, 3, 44, 24}},
    {"Count", IDC_COUNT, {694, 3, 50, 24}},
    {"Refresh", IDC_REFRESH, {500, 31, 64, 24}},
    {"CreateUpload", IDC_UPLOAD, {566, 31, 90, 24}},
};

CTicketMgmtDlg::CTicketMgmtDlg(CWndFrm* owner) : CMgmtPanelOf(owner, IDD, kFields, kButtons) {}

void CTicketMgmtDlg::OnFilter()
{
    TicketFilterInput band;
    ReadBand(band);
    // An empty text means the filter was accepted; any other text is the reason it was refused.
    const std::string refusal = m_model.Filter().Read(band);
    FillIfPassed(refusal.empty(), refusal);
}

void CTicketMgmtDlg::OnRefresh()
{
    const std::string refusal = m_model.Refresh();
    if (!refusal.empty())
        platform::MessageBox(refusal);
    // The repaint follows in both cases, after a refusal as well.
    Repaint();
}

bool CTicketMgmtDlg::OnCommand(int id)
{
    switch (id)
    {
    case IDC_REFRESH:
        OnRefresh();
        return true;
    // Returning true marks the command as handled, so the base does not see it.
    case IDC_UPLOAD:
        return true;
    default:
        return CMgmtPanelOf::OnCommand(id);
    }
}
