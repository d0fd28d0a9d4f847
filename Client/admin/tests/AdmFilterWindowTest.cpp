/*
 * Drives the administrator's filter window through its command and checks how one typed trader and
 * account reach the other administration windows. The tests open the view, fill its boxes, press
 * its buttons by calling the handlers, then read the result from the window registry. The commands
 * must be registered before the view can be opened this way. A last test checks that the frame is
 * single and keeps its place after being closed.
 */
#include "AdminWndFixture.h"
#include "AppCommands.h"
#include "CPosMgmtDlg.h"
#include "CTradeMgmtDlg.h"
#include "CWndMdiFrm.h"
#include "CommandRegistry.h"
#include "WndAdmin.h"
#include "frmAcct_Access.h"
#include "frmAdmFilter.h"
#include "viewAcct_Access.h"
#include "viewAdmFilter.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using admintest::AdminWndFixture;
using Target = viewAdmFilter::Target;

class AdmFilterWindow : public AdminWndFixture
{
protected:
    AdmFilterWindow() { commands.RegisterCommands(); }

    // Goes through the command registry, so a missing registration shows as a null view. Callers
    // check for null before they type.
    static viewAdmFilter* Open()
    {
        CommandRegistry::Get().Run(32864);
        frmAdmFilter* frame = frmAdmFilter::Get();
        return frame ? frame->GetView() : nullptr;
    }
    // The ticks are check box ids and are only ever set, so a second call cannot untick one.
    // Item's result is cast without a check: an id of another kind of widget must not be passed.
    static void Type(viewAdmFilter* view, std::initializer_list<int> ticks)
    {
        static_cast<QLineEdit*>(view->Item(viewAdmFilter::IDC_TRADER))->setText("trader1");
        static_cast<QLineEdit*>(view->Item(viewAdmFilter::IDC_ACCOUNT))->setText("ACC1001");
        for (int id : ticks)
            static_cast<QCheckBox*>(view->Item(id))->setChecked(true);
    }
    static std::size_t Count(const char* className)
    {
        return CWndFrm::GetRegistered(className).size();
    }
    // "trader|account" of every open order window's boxes.
    static std::vector<std::string> OrderQueries()
    {
        std::vector<std::string> out;
        for (CWndFrm* w : CWndFrm::GetRegistered("WndAdminOrder"))
        {
            COrderMgmtDlg& p = Panel(static_cast<WndAdminOrder*>(w));
            out.push_back(p.GetEdit(COrderMgmtDlg::IDC_TRADER)->text().toStdString() + "|" +
                          p.GetEdit(COrderMgmtDlg::IDC_ACCOUNT)->text().toStdString());
        }
        // Sorted so that the expected lists do not depend on the registry's order. '|' sorts after
        // the letter 't', so a window with blank boxes, "|", comes after "trader1|ACC1001".
        std::sort(out.begin(), out.end());
        return out;
    }

    // Declared before commands, which is constructed with a reference to it and is destroyed
    // first.
    AppDesktop desktop;
    AppCommands commands{desktop};
};

TEST_F(AdmFilterWindow, ReQueriesTheOpenWindowsAndOpensOneWhereNoneIs)
{
    OpenOrders();
    OpenOrders();
    viewAdmFilter* view = Open();
    ASSERT_NE(view, nullptr);
    Type(view, {viewAdmFilter::IDC_USE_ORDERS, viewAdmFilter::IDC_USE_TRADES,
                viewAdmFilter::IDC_USE_POSITION, viewAdmFilter::IDC_USE_LINKS});
    view->OnOpen();
    EXPECT_EQ(OrderQueries(), (std::vector<std::string>{"trader1|ACC1001", "trader1|ACC1001"}));
    ASSERT_EQ(Count("WndAdminTrade"), 1u);
    ASSERT_EQ(Count("WndAdminPosition"), 1u);
    auto* trades = static_cast<WndAdminTrade*>(CWndFrm::GetRegistered("WndAdminTrade")[0]);
    EXPECT_EQ(trades->GetPanel()->GetEdit(CTradeMgmtDlg::IDC_ACCOUNT)->text(), "ACC1001");
    auto* positions = static_cast<WndAdminPosition*>(CWndFrm::GetRegistered("WndAdminPosition")[0]);
    EXPECT_EQ(positions->GetPanel()->GetEdit(CPosMgmtDlg::IDC_TRADER)->text(), "trader1");
    EXPECT_EQ(frmAcct_Access::Get(), nullptr) << "a closed editor is skipped";

    // A second press finds a window of each ticked kind open, so the counts stay at 2 and 1.
    view->OnOpen();
    EXPECT_EQ(Count("WndAdminOrder"), 2u);
    EXPECT_EQ(Count("WndAdminTrade"), 1u);
    Grab(frmAdmFilter::Get()->Frame(), "filter");
}

TEST_F(AdmFilterWindow, DotsOpenAnotherWindowOnlyAfterTheLogon)
{
    OpenOrders();
    viewAdmFilter* view = Open();
    ASSERT_NE(view, nullptr);
    Type(view, {});
    link.loggedOn = false;
    view->OnOpenWindow(Target::Orders);
    view->OnOpenWindow(Target::Trades);
    EXPECT_EQ(Count("WndAdminOrder"), 1u);
    EXPECT_EQ(Count("WndAdminTrade"), 0u);

    link.loggedOn = true;
    view->OnOpenWindow(Target::Orders);
    // Two windows are open now but just one holds the typed pair. The dots fill one window and do
    // not query the others again, unlike OnOpen.
    EXPECT_EQ(OrderQueries(), (std::vector<std::string>{"trader1|ACC1001", "|"}));

    view->OnOpenWindow(Target::Links);
    ASSERT_NE(frmAcct_Access::Get(), nullptr) << "Admin > Trading Control opened it";
    viewAcct_Access* access = frmAcct_Access::Get()->GetView();
    EXPECT_EQ(static_cast<QLineEdit*>(access->Item(AccessForm::IDC_TRADER))->text(), "trader1");
    EXPECT_EQ(static_cast<QLineEdit*>(access->Item(AccessForm::IDC_ACCOUNT))->text(), "ACC1001");
}

TEST_F(AdmFilterWindow, ComesBackWhereItWas)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Open(), frmAdmFilter::Get()->GetView()) << "one at most";
    frmAdmFilter::Get()->Frame()->setGeometry(30, 40, 300, 320);
    frmAdmFilter::Get()->Frame()->close();
    // No event loop runs between the steps, so deletions deferred by the close are delivered here;
    // the next line relies on the frame being gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmAdmFilter::Get(), nullptr);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(frmAdmFilter::Get()->Frame()->geometry(), QRect(30, 40, 300, 320));
}

} // namespace
