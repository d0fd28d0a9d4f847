// The commission deal editor in the running program against the simulated broker: admin1 opens
// Admin > Deal Manager, changes, adds, deletes and exports deals, and every open editor follows
// what the simulator sends back.
#include "AppFixture.h"
#include "CDealPathGrid.h"
#include "CWndMdiFrm.h"
#include "FileSave.h"
#include "st_Deal.h"
#include "viewDeal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace e2e;

class DealEditorEndToEnd : public AppFixture
{
protected:
    void StartAsAdministrator()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.admin1", "admin"));
    }
    // Admin > Deal Manager; the new editor once it lists the simulator's deals.
    viewDeal* OpenEditor()
    {
        std::vector<viewDeal*> before = Views();
        QAction* item = CMainFrame::GetMainFrame()->GetMenu().Find(32863);
        EXPECT_NE(item, nullptr);
        if (item == nullptr)
            return nullptr;
        ChooseAction(item);
        viewDeal* view = nullptr;
        for (viewDeal* v : Views())
            if (std::find(before.begin(), before.end(), v) == before.end())
                view = v;
        EXPECT_NE(view, nullptr);
        if (view != nullptr)
        {
            EXPECT_TRUE(RunUntil([&] { return Combo(view, viewDeal::IDC_DEAL_ID)->count() >= 4; }));
        }
        return view;
    }
    static std::vector<viewDeal*> Views()
    {
        std::vector<viewDeal*> views;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* v = dynamic_cast<viewDeal*>(w))
                views.push_back(v);
        return views;
    }
    static QComboBox* Combo(viewDeal* view, int id)
    {
        return static_cast<QComboBox*>(view->Item(id));
    }
    static std::string Items(QComboBox* combo)
    {
        std::string out;
        for (int n = 0; n < combo->count(); ++n)
            out += combo->itemText(n).toStdString() + ";";
        return out;
    }
    static void SelectDeal(viewDeal* view, int id)
    {
        QComboBox* combo = Combo(view, viewDeal::IDC_DEAL_ID);
        const int at = combo->findData(id);
        ASSERT_GE(at, 0) << id;
        combo->setCurrentIndex(at);
        view->OnIdSelected(at);
    }
    static void TypeDeal(viewDeal* view, int id)
    {
        Combo(view, viewDeal::IDC_DEAL_ID)->setEditText(QString::number(id));
        view->OnIdKillFocus();
    }
    static std::string Names(viewDeal* view)
    {
        CGridCtrl& grid = *view->Grid();
        std::string out;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            out += grid.GetItemText(row, 0) + ";";
        return out;
    }
    static int EmptyRow(viewDeal* view)
    {
        CGridCtrl& grid = *view->Grid();
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, 0).empty())
                return row;
        return -1;
    }
    // The simulator's deal of that id, copied on its thread; id -1 when it has none.
    simserver::SimDeal SimDeal(int32_t id)
    {
        simserver::SimDeal deal;
        deal.id = -1;
        broker->OrderServer()->Run([&] {
            const auto& deals = broker->Orders()->Deals();
            if (auto it = deals.find(id); it != deals.end())
                deal = it->second;
        });
        return deal;
    }
    // Adds count new paths to the working deal through the grid's pop-up command.
    static void AddPaths(viewDeal* view, int count)
    {
        for (int n = 0; n < count; ++n)
        {
            view->SetClickedRow(-1);
            view->OnPathCommand(viewDeal::ID_NEW_PATH);
        }
    }
};

TEST_F(DealEditorEndToEnd, TheAdministratorChangesAddsDeletesAndExportsDeals)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    viewDeal* view = OpenEditor();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Items(Combo(view, viewDeal::IDC_DEAL_ID)), "1:STD;2:GRAND;3:PARENT;4:CHILD;");
    viewDeal* other = OpenEditor();
    ASSERT_NE(other, nullptr);

    // The child shows its own paths, the empty row and the grandparent's NSDQ.
    ASSERT_NO_FATAL_FAILURE(SelectDeal(view, 4));
    EXPECT_EQ(Names(view), "BATS;ARCA;;NSDQ;");
    EXPECT_EQ(static_cast<QLineEdit*>(view->Item(1227))->text(), "500");
    EXPECT_TRUE(static_cast<QLineEdit*>(view->Item(1227))->isReadOnly());
    QWidget* mdi = view;
    while (mdi && !dynamic_cast<CWndMdiFrm*>(mdi))
        mdi = mdi->parentWidget();
    ASSERT_NE(mdi, nullptr);
    mdi->resize(960, 470);
    Grab(mdi, "-deal-editor");

    // A share limit of its own, a new name and a new path, committed.
    static_cast<QCheckBox*>(view->Item(1225))->click();
    static_cast<QLineEdit*>(view->Item(1227))->setText("800");
    static_cast<QLineEdit*>(view->Item(viewDeal::IDC_NAME))->setText("CHILD2");
    const int empty = EmptyRow(view);
    view->Grid()->EditCellText(empty, 2, "0.1");
    view->Grid()->EditCellText(empty, 0, "iex");
    EXPECT_EQ(Names(view), "BATS;ARCA;IEX;;NSDQ;");
    view->OnSave();
    ASSERT_TRUE(RunUntil([&] {
        const simserver::SimDeal d = SimDeal(4);
        return d.sharelmt == 800 && d.paths.size() == 3 && d.name == "CHILD2";
    }));
    ASSERT_TRUE(RunUntil([&] {
        return Items(Combo(other, viewDeal::IDC_DEAL_ID)).find("4:CHILD2;") != std::string::npos;
    }));
    EXPECT_EQ(view->Editor().Working().sharelmt, 800);
    EXPECT_NE(Names(view).find("IEX;"), std::string::npos);

    // A new deal of 120 paths goes in blocks and comes back whole.
    TypeDeal(view, 50);
    static_cast<QLineEdit*>(view->Item(viewDeal::IDC_NAME))->setText("WIDE");
    AddPaths(view, 120);
    const int before = CountRequests(*broker->OrderServer(), 1034);
    view->OnSave();
    ASSERT_TRUE(RunUntil([&] { return SimDeal(50).paths.size() == 120; }));
    EXPECT_GE(CountRequests(*broker->OrderServer(), 1034) - before, 3);
    ASSERT_TRUE(RunUntil([] { return GetDeal(50) && GetDeal(50)->CountPaths() == 120; }));

    // Deleting it takes both confirmations; every editor drops it.
    prompts.Answer(IDOK);
    prompts.Answer(IDOK);
    view->OnDelete();
    ASSERT_TRUE(RunUntil([&] { return SimDeal(50).id == -1; }));
    ASSERT_TRUE(RunUntil([&] {
        return Combo(other, viewDeal::IDC_DEAL_ID)->findData(50) < 0 &&
               Combo(view, viewDeal::IDC_DEAL_ID)->findData(50) < 0;
    }));

    // The export writes every deal.
    const std::string path = folder / "deals.txt";
    prompts.AnswerPath(path);
    view->ExportDeals();
    std::string text;
    ASSERT_TRUE(platform::LoadFile(path, text));
    for (const char* line : {"\r\n1,0,34,STD,", "\r\n2,0,3,GRAND,", "\r\n3,0,32,PARENT,",
                             "\r\n4,0,3,CHILD2,", "\r\n4,ARCA,2,"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(DealEditorEndToEnd, AnOldServerGetsTheWholeDealMessageAndNoDealItCannotHold)
{
    brokerOptions.orderServerVersion = 546;
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    viewDeal* view = OpenEditor();
    ASSERT_NE(view, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectDeal(view, 3));
    static_cast<QLineEdit*>(view->Item(viewDeal::IDC_NAME))->setText("PARENT1");
    view->OnSave();
    ASSERT_TRUE(RunUntil([&] { return SimDeal(3).name == "PARENT1"; }));
    EXPECT_EQ(SimDeal(3).paths.size(), 1u);

    TypeDeal(view, 60);
    AddPaths(view, 60);
    const int requests = CountRequests(*broker->OrderServer(), 1033);
    view->OnSave();
    EXPECT_EQ(prompts.Messages().back(),
              "This deal has too many paths for the order server's version.");
    // The heartbeat's echo shows the server has read all the program sent.
    EXPECT_EQ(CountRequests(*broker->OrderServer(), 1033), requests);
    EXPECT_EQ(SimDeal(60).id, -1);
}

// Guards the form against losing what was typed: a new id typed last does not wipe the form
// before "Commit" reads it, path edits are not dropped without a question, a rename onto an
// existing path says why it is refused, and a deleted deal leaves the form.
TEST_F(DealEditorEndToEnd, TheFormKeepsWhatWasTypedAndLetsNoDeletedDealBack)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    viewDeal* view = OpenEditor();
    ASSERT_NE(view, nullptr);

    static_cast<QLineEdit*>(view->Item(viewDeal::IDC_NAME))->setText("FRESH");
    static_cast<QCheckBox*>(view->Item(1225))->click();
    static_cast<QLineEdit*>(view->Item(1227))->setText("700");
    Combo(view, viewDeal::IDC_DEAL_ID)->setEditText("9");
    view->OnSave();
    ASSERT_TRUE(RunUntil([&] { return SimDeal(9).id == 9; }));
    EXPECT_EQ(SimDeal(9).name, "FRESH");
    EXPECT_EQ(SimDeal(9).sharelmt, 700);

    ASSERT_NO_FATAL_FAILURE(SelectDeal(view, 4));
    ASSERT_EQ(Names(view), "BATS;ARCA;;NSDQ;");
    view->SetClickedRow(2);
    view->OnPathCommand(viewDeal::ID_NEW_PATH);
    const std::string added = view->Grid()->GetItemText(3, 0);
    ASSERT_EQ(added.rfind("PATH", 0), 0u);
    prompts.Clear();
    view->Grid()->EditCellText(3, 0, "BATS");
    ASSERT_TRUE(RunUntil([&] { return !prompts.Messages().empty(); }));
    EXPECT_EQ(prompts.Messages().back(), "The deal has a path named BATS already.");
    EXPECT_EQ(Names(view), "BATS;ARCA;" + added + ";;NSDQ;");

    view->Grid()->EditCellText(2, 1, "0.25");
    prompts.Answer(IDNO);
    ASSERT_NO_FATAL_FAILURE(SelectDeal(view, 3));
    EXPECT_EQ(view->Editor().Working().DealId, 4) << "the edits are kept";
    EXPECT_EQ(Combo(view, viewDeal::IDC_DEAL_ID)->currentData().toInt(), 4);
    prompts.Answer(IDYES);
    ASSERT_NO_FATAL_FAILURE(SelectDeal(view, 3));
    EXPECT_EQ(view->Editor().Working().DealId, 3);

    ASSERT_NO_FATAL_FAILURE(SelectDeal(view, 9));
    prompts.Answer(IDOK);
    prompts.Answer(IDOK);
    view->OnDelete();
    EXPECT_EQ(static_cast<QLineEdit*>(view->Item(viewDeal::IDC_NAME))->text(), "");
    EXPECT_EQ(Combo(view, viewDeal::IDC_DEAL_ID)->currentText(), "");
    ASSERT_TRUE(RunUntil([&] { return SimDeal(9).id == -1 && GetDeal(9) == nullptr; }));
    prompts.Clear();
    view->OnSave();
    ASSERT_FALSE(prompts.Messages().empty());
    EXPECT_EQ(prompts.Messages().back(), "Deal id is invalid!");
    EXPECT_TRUE(RunIdlePasses(5));
    EXPECT_EQ(SimDeal(9).id, -1);
}

} // namespace
