/*
 * Lays out the list with its buttons and turns a press into a manual order command for the
 * selected row. The selection is read from the grid at each press: SelectedId reduces it to an id,
 * SendManualCmd sends that id, and OnExecute looks up the record to fill its dialog. A press does
 * not change a row itself; rows change when OnManualOrderChanged or Refill is called.
 */
#include "viewAdmManualOrder.h"

#include "CManualExecDlg.h"
#include "CManualOrderGrid.h"
#include "COrderSession.h"
#include "CResizeLayout.h"
#include "CVoiceAlertDlg.h"
#include "DlgItem.h"
#include "ManualOrderAlert.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "st_ManualOrder.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 360;
// The buttons start at 360 - 34 = 326 and are 26 high, which leaves 8 below them. The list ends at
// 8 + 310 = 318, 8 above them.
constexpr int kButtonTop = kHeight - 34;

struct Button
{
    int id;
    const char* text;
    int left;
    void (viewAdmManualOrder::*handler)();
};

// A null handler marks a button that is made but stays hidden and unconnected. With lefts 80 apart
// and a width of 72, the gaps are 8.
const Button kButtons[] = {
    {viewAdmManualOrder::IDC_ACCEPT, "Accept", 8, &viewAdmManualOrder::OnAccept},
    {viewAdmManualOrder::IDC_REJECT, "Reject", 88, &viewAdmManualOrder::OnReject},
    {viewAdmManualOrder::IDC_CANCEL, "Cancel", 168, &viewAdmManualOrder::OnCancel},
    {viewAdmManualOrder::IDC_EXECUTE, "Execute", 248, &viewAdmManualOrder::OnExecute},
    {viewAdmManualOrder::IDC_CHANGE, "Change", 328, nullptr},
    {viewAdmManualOrder::IDC_CFG, "Cfg", 408, &viewAdmManualOrder::OnCfg},
};

} // namespace

viewAdmManualOrder::viewAdmManualOrder()
{
    resize(kWidth, kHeight);
    setMinimumSize(400, 200);
    // Holds only the list's place and id; OnInitialUpdate builds the grid from it by that id.
    auto* placeholder = new QWidget(this);
    placeholder->setGeometry(8, 8, kWidth - 16, kButtonTop - 16);
    controls::SetDlgCtrlID(placeholder, IDC_LIST);
    for (const Button& b : kButtons)
    {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        button->setGeometry(b.left, kButtonTop, 72, 26);
        button->setAutoDefault(false);
        controls::SetDlgCtrlID(button, b.id);
        if (b.handler)
            connect(button, &QPushButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
        else
            button->hide();
    }
    // Comes last, because it looks up the placeholder and the buttons by their ids.
    OnInitialUpdate();
}

// Defined here because the header only declares CResizeLayout, and deleting it through the
// unique_ptr needs the full type.
viewAdmManualOrder::~viewAdmManualOrder() = default;

QWidget* viewAdmManualOrder::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

QSize viewAdmManualOrder::sizeHint() const
{
    return {kWidth, kHeight};
}

void viewAdmManualOrder::OnInitialUpdate()
{
    m_grid = new CManualOrderGrid;
    m_grid->CreateFromDlgItem(IDC_LIST, this);
    m_grid->Init();
    m_grid->Refill();
    m_layout = std::make_unique<CResizeLayout>(this);
    m_layout->Attach(this, kWidth, kHeight);
    m_layout->AddControl(m_grid, CResizeLayout::kStretchWidth | CResizeLayout::kStretchHeight);
    for (const Button& b : kButtons)
        m_layout->AddControlById(b.id, CResizeLayout::kMoveDown);
    m_timer = new QTimer(this);
    m_timer->setInterval(kSoundPeriodMs);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_timer->start();
}

void viewAdmManualOrder::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout is made late in OnInitialUpdate; a resize before that has nothing to place.
    if (m_layout)
        m_layout->Reposition();
}

// The mask is not looked at: the row is written from the whole record whatever has changed. The
// direct call for a waiting order does not restart the timer, so the next tick comes at its usual
// time.
void viewAdmManualOrder::OnManualOrderChanged(const st_ManualOrder& order, std::uint32_t /*mask*/)
{
    m_grid->SetRow(order);
    if (!order.IsAccepted())
        OnTimer();
}

void viewAdmManualOrder::Refill()
{
    // Cutting back to the heading rows first drops the rows of orders that the store no longer
    // holds.
    m_grid->SetRowCount(m_grid->GetFixedRowCount());
    m_grid->Refill();
    m_grid->Refresh();
}

void viewAdmManualOrder::OnTimer()
{
    ManualOrderAlert::Check();
}

// Keeps "nothing usable" (0) apart from "too many" (no value), so that callers show their message
// for the second case only. Rows 3 to 3 give the item data of row 3; rows 3 to 5 give no value.
std::optional<std::intptr_t> viewAdmManualOrder::SelectedId() const
{
    const CGridCellSpan range = m_grid->GetSelectedCellRange();
    if (!range.IsValid())
        return 0;
    if (range.maxRow > range.minRow)
        return std::nullopt;
    if (range.minRow < m_grid->GetFixedRowCount())
        return 0;
    return m_grid->GetItemData(range.minRow, 0);
}

void viewAdmManualOrder::SendManualCmd(int subCode)
{
    const std::optional<std::intptr_t> id = SelectedId();
    if (!id)
    {
        platform::MessageBox("Please select only one Order!");
        return;
    }
    // Without a selected order, or with an id below zero, the press does nothing and shows
    // nothing.
    if (*id > 0)
        COrderSession().SendManualAction(subCode, static_cast<std::int32_t>(*id));
}

void viewAdmManualOrder::OnAccept()
{
    SendManualCmd(COrderSession::kManualAccept);
}

void viewAdmManualOrder::OnReject()
{
    SendManualCmd(COrderSession::kManualReject);
}

void viewAdmManualOrder::OnCancel()
{
    SendManualCmd(COrderSession::kManualCancelOrder);
}

// The pointer comes from the store and is not the caller's to delete; use it before the store can
// replace the record.
st_ManualOrder* viewAdmManualOrder::GetSelectedOrder()
{
    const std::optional<std::intptr_t> id = SelectedId();
    if (!id)
    {
        platform::MessageBox("Please select only one Order!");
        return nullptr;
    }
    return *id > 0 ? GetManualOrder(static_cast<std::int32_t>(*id)) : nullptr;
}

void viewAdmManualOrder::OnExecute()
{
    if (!SelectedId())
    {
        // The selection's own message says what is wrong; no second box.
        GetSelectedOrder();
        return;
    }
    // More than one row has been dealt with above, so null here means no row, a heading row, an id
    // that is not positive or an order the store does not find.
    st_ManualOrder* order = GetSelectedOrder();
    if (!order)
    {
        platform::MessageBox("Please select one order");
        return;
    }
    if (order->Kind != st_ManualOrder::kKindOrder)
    {
        platform::MessageBox("Only order can give exection");
        return;
    }
    // The dialog keeps a copy: the store may replace the record while the dialog runs.
    platform::OwnedDialog<CManualExecDlg> dialog(this, *order);
    // Both tests are needed: OK alone does not send an execution whose entries the dialog finds
    // invalid.
    if (dialog.Exec() != IDOK || !dialog->IsValid())
        return;
    COrderSession().SendManualAction(COrderSession::kManualExecute, dialog->Order().ID,
                                     dialog->Shares(), dialog->Price());
}

void viewAdmManualOrder::OnCfg()
{
    platform::OwnedDialog<CVoiceAlertDlg> dialog(this);
    if (dialog.Exec() == IDOK)
        dialog->Commit();
}
