/*
 * Builds the form from a table with one entry per window kind, and passes the two names on by one
 * of two routes. Editors are single frames reached through their static Get and are told the names
 * by SendToEditor. Management windows are looked up by class name among the registered windows and
 * asked through their panels by Query. OnOpen walks the ticked kinds, while OnOpenWindow serves
 * one kind and brings its window up first.
 */
#include "viewAdmFilter.h"

#include "COrderMgmtDlg.h"
#include "CPosMgmtDlg.h"
#include "CTradeMgmtDlg.h"
#include "CWndMdiFrm.h"
#include "CommandRegistry.h"
#include "DlgItem.h"
#include "OrderServerLink.h"
#include "WndAdmin.h"
#include "frmAcclist.h"
#include "frmAcct_Access.h"
#include "frmTraderlist.h"
#include "viewAccInfo.h"
#include "viewAcct_Access.h"
#include "viewTrader.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Target = viewAdmFilter::Target;

constexpr int kWidth = 260;
constexpr int kHeight = 250;
// The names are cut to what the stores keep.
constexpr int kMaxName = 20;

// One line of the form: a window kind with the ids of the check box and the ".." button that stand
// for it.
struct Choice
{
    Target target;
    int check;
    const char* text;
    int open;
};

// The order here is the order of the lines on screen; the order in which windows are served is set
// in OnOpen. Each kind has exactly one entry, which CheckOf relies on.
const Choice kChoices[] = {
    {Target::Account, viewAdmFilter::IDC_USE_ACCOUNT, "Account", viewAdmFilter::IDC_OPEN_ACCOUNT},
    {Target::Logon, viewAdmFilter::IDC_USE_LOGON, "Logon", viewAdmFilter::IDC_OPEN_LOGON},
    {Target::Links, viewAdmFilter::IDC_USE_LINKS, "Links", viewAdmFilter::IDC_OPEN_LINKS},
    {Target::Orders, viewAdmFilter::IDC_USE_ORDERS, "Orders", viewAdmFilter::IDC_OPEN_ORDERS},
    {Target::Trades, viewAdmFilter::IDC_USE_TRADES, "Trades", viewAdmFilter::IDC_OPEN_TRADES},
    {Target::Position, viewAdmFilter::IDC_USE_POSITION, "Position",
     viewAdmFilter::IDC_OPEN_POSITION},
};

// The check box id of a kind. The 0 at the end is for a kind without an entry in the table; a new
// Target needs one, or its tick is looked up under id 0.
int CheckOf(Target target)
{
    for (const Choice& c : kChoices)
    {
        if (c.target == target)
            return c.check;
    }
    return 0;
}

// The open editor's frame of the kind, or null.
MdiFormFrame* EditorFrame(Target target)
{
    switch (target)
    {
    case Target::Account:
        return frmAcclist::Get();
    case Target::Logon:
        return frmTraderlist::Get();
    case Target::Links:
        return frmAcct_Access::Get();
    default:
        return nullptr;
    }
}

// The default stands for the access-rights editor, but a management kind would get the same
// command, so callers test IsEditor first.
int EditorCommand(Target target)
{
    switch (target)
    {
    case Target::Account:
        return viewAdmFilter::ID_ACCOUNTS;
    case Target::Logon:
        return viewAdmFilter::ID_TRADER_LOGONS;
    default:
        return viewAdmFilter::ID_TRADING_CONTROL;
    }
}

bool IsEditor(Target target)
{
    return target == Target::Account || target == Target::Logon || target == Target::Links;
}

// The names must be those the windows are registered under, since GetRegistered searches by them.
// The default answers for positions and would also answer for an editor kind, so pass management
// kinds only.
const char* ClassOf(Target target)
{
    switch (target)
    {
    case Target::Trades:
        return "WndAdminTrade";
    case Target::Orders:
        return "WndAdminOrder";
    default:
        return "WndAdminPosition";
    }
}

// Queries a management window of the kind for the names.
void Query(CWndFrm* window, Target target, const std::string& trader, const std::string& account)
{
    switch (target)
    {
    case Target::Trades:
        // The window comes as a base pointer, so the cast checks its real type; a window of
        // another type is passed over.
        if (auto* w = dynamic_cast<WndAdminTrade*>(window))
            w->GetPanel()->QueryFor(trader.c_str(), account.c_str());
        break;
    case Target::Orders:
        if (auto* w = dynamic_cast<WndAdminOrder*>(window))
            w->GetPanel()->QueryFor(trader.c_str(), account.c_str(), 1);
        break;
    case Target::Position:
        if (auto* w = dynamic_cast<WndAdminPosition*>(window))
            w->GetPanel()->QueryFor(trader.c_str(), account.c_str());
        break;
    default:
        break;
    }
}

} // namespace

viewAdmFilter::viewAdmFilter()
{
    resize(kWidth, kHeight);
    const struct
    {
        int id;
        const char* label;
        int top;
    } kEdits[] = {{IDC_TRADER, "Trader", 8}, {IDC_ACCOUNT, "Account", 36}};
    for (const auto& e : kEdits)
    {
        auto* label = new QLabel(QString::fromLatin1(e.label), this);
        label->setGeometry(8, e.top, 60, 22);
        auto* edit = new QLineEdit(this);
        edit->setGeometry(72, e.top, 150, 22);
        edit->setMaxLength(kMaxName);
        controls::SetDlgCtrlID(edit, e.id);
    }
    int top = 68;
    for (const Choice& c : kChoices)
    {
        auto* check = new QCheckBox(QString::fromLatin1(c.text), this);
        check->setGeometry(24, top, 120, 20);
        controls::SetDlgCtrlID(check, c.check);
        auto* open = new QPushButton(QStringLiteral(".."), this);
        open->setGeometry(150, top, 30, 20);
        // Within a dialog, Enter would press a focused auto-default button; with this off it goes
        // to "Filter", the default button.
        open->setAutoDefault(false);
        controls::SetDlgCtrlID(open, c.open);
        // The kind is captured by value, so each button keeps its own after the loop has moved on.
        connect(open, &QPushButton::clicked, this, [this, t = c.target] { OnOpenWindow(t); });
        top += 24;
    }
    // Six lines from 68 in steps of 24 leave top at 212, so the button stands at 218 and ends at
    // 244, inside the height of 250. A seventh line would push it out of the form.
    auto* filter = new QPushButton(QStringLiteral("Filter"), this);
    filter->setGeometry(72, top + 6, 100, 26);
    filter->setDefault(true);
    controls::SetDlgCtrlID(filter, IDC_FILTER);
    connect(filter, &QPushButton::clicked, this, [this] { OnOpen(); });
}

QWidget* viewAdmFilter::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

QSize viewAdmFilter::sizeHint() const
{
    return {kWidth, kHeight};
}

// The id must be that of a line edit, as the cast is not checked. Characters outside Latin-1 do
// not survive the conversion.
std::string viewAdmFilter::Text(int id) const
{
    return static_cast<QLineEdit*>(Item(id))->text().toLatin1().toStdString();
}

bool viewAdmFilter::IsTicked(int id) const
{
    return static_cast<QCheckBox*>(Item(id))->isChecked();
}

// Each editor gets only the names it can look up: the access-rights editor both, the account
// editor the account, the trader editor the login name. The frame and its view must both exist;
// otherwise, and for a management kind, nothing is sent and the answer is false.
bool viewAdmFilter::SendToEditor(Target target, const std::string& trader,
                                 const std::string& account)
{
    switch (target)
    {
    case Target::Links:
        if (frmAcct_Access* frame = frmAcct_Access::Get(); frame && frame->GetView())
        {
            frame->GetView()->ShowEntries(trader.c_str(), account.c_str());
            return true;
        }
        return false;
    case Target::Account:
        if (frmAcclist* frame = frmAcclist::Get(); frame && frame->GetView())
        {
            frame->GetView()->ShowAccountByName(account.c_str());
            return true;
        }
        return false;
    case Target::Logon:
        if (frmTraderlist* frame = frmTraderlist::Get(); frame && frame->GetView())
        {
            frame->GetView()->ShowTraderByName(trader.c_str());
            return true;
        }
        return false;
    default:
        return false;
    }
}

// An editor kind returns before anything is allocated. For the others the window is created with
// its own class's icon id, and the names are queried only when CreateWnd answers 1.
void viewAdmFilter::OpenWindow(Target target, const std::string& trader, const std::string& account)
{
    CWndFrm* window = nullptr;
    int iconId = 0;
    switch (target)
    {
    case Target::Trades:
        window = new WndAdminTrade;
        iconId = WndAdminTrade::kIconId;
        break;
    case Target::Orders:
        window = new WndAdminOrder;
        iconId = WndAdminOrder::kIconId;
        break;
    case Target::Position:
        window = new WndAdminPosition;
        iconId = WndAdminPosition::kIconId;
        break;
    default:
        return;
    }
    if (window->CreateWnd(iconId, false) != 1)
        return;
    Query(window, target, trader, account);
}

void viewAdmFilter::SendToWindows(Target target, const std::string& trader,
                                  const std::string& account)
{
    // A local copy of the list, so a window that registers during the queries does not disturb the
    // loop.
    const std::vector<CWndFrm*> open = CWndFrm::GetRegistered(ClassOf(target));
    if (open.empty())
    {
        OpenWindow(target, trader, account);
        return;
    }
    for (CWndFrm* window : open)
        Query(window, target, trader, account);
}

void viewAdmFilter::OnOpen()
{
    // Both names are read before the first send, so every ticked window gets the same pair.
    const std::string trader = Text(IDC_TRADER);
    const std::string account = Text(IDC_ACCOUNT);
    for (Target target : {Target::Links, Target::Account, Target::Logon})
    {
        // The answer is not used: a ticked editor that is closed is skipped without a message and
        // is not opened, unlike the management windows below.
        if (IsTicked(CheckOf(target)))
            SendToEditor(target, trader, account);
    }
    for (Target target : {Target::Trades, Target::Orders, Target::Position})
    {
        if (IsTicked(CheckOf(target)))
            SendToWindows(target, trader, account);
    }
}

void viewAdmFilter::OnOpenWindow(Target target)
{
    if (IsEditor(target))
    {
        // An editor that is already open is only raised; the shell's command runs when there is no
        // frame to raise.
        if (MdiFormFrame* frame = EditorFrame(target); frame && frame->Frame())
            frame->Frame()->ActivateFrame();
        else
            CommandRegistry::Get().Run(EditorCommand(target));
        // The editor is looked up again here, so the names reach it only if the command has opened
        // it by the time Run returns.
        SendToEditor(target, Text(IDC_TRADER), Text(IDC_ACCOUNT));
        return;
    }
    // The logon test stands after the editor branch, so it holds back management windows only.
    if (!net::GetOrderServerLink().IsLoggedOn())
        return;
    OpenWindow(target, Text(IDC_TRADER), Text(IDC_ACCOUNT));
}
