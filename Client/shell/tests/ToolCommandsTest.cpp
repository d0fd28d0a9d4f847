/*
 * Tests tool commands and the dialogs behind them, with prompts, opened links and quote requests
 * caught by recorders. The fixture registers the commands before a test body and frees the order
 * and trade stores after it. The settings tests write a known configuration, change controls of a
 * real dialog, accept it and compare what is stored with what was there before. Prompt texts add
 * up within a test, so a later check repeats the earlier ones.
 */
#include "ToolCommands.h"

#include "CAboutDlg.h"
#include "COtherCfgDlg.h"
#include "CPictureEx.h"
#include "CommandRegistry.h"
#include "DlgItem.h"
#include "ShellFixture.h"
#include "UrlOpener.h"
#include "st_Order.h"
#include "st_Trade.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

class ToolCommandsTest : public ShellFixture
{
protected:
    ToolCommandsTest() { ToolCommands::Register(); }
    ~ToolCommandsTest() override
    {
        FreeOrders();
        FreeTrades();
    }

    platform::RecordingUrlOpener opener;
    // Declared after opener, which it refers to: members go in reverse order, so the scope ends
    // while the recorder still exists.
    platform::ScopedUrlOpener scopedOpener{opener};
};

} // namespace

TEST_F(ToolCommandsTest, RecoveryRebuildsTheOrderAndTradeStoresFromTheLog)
{
    // No line of the log has id 999, so its absence after the command shows that the store was
    // replaced and not merged.
    auto* stale = new st_Order{};
    stale->OrderID = 999;
    OrderStore.Add(999, stale);
    std::string path = temp.Path() + "om.log";
    std::ofstream(path, std::ios::binary) << "%O,101,7,8\r\n"
                                             "%O,101,7,8,9\r\n"
                                             "%O,101,7,8,9,3\r\n"
                                             "%O,102,7,8\r\n"
                                             "%T,900,1,2\r\n"
                                             "%T,901,1,2\r\n"
                                             "%X,1,2\r\n"
                                             "O,103\r\n"
                                             "%O" +
                                                 std::string(2000, '7') + "\r\n";
    prompts.AnswerPath(path);
    EXPECT_TRUE(CommandRegistry::Get().Run(ToolCommands::ID_LOAD_OMLOG));
    // Items count lines and the next message counts distinct ids: four order lines hold the ids
    // 101 and 102, so order:4 is followed by order:2. The 9 is the number of the skipped line.
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{"Open OM Log", "Recovered items order:4 Trades:2",
                                        "Recovered order:2 Trades:2",
                                        "Skipped 1 bad order or trade line: 9"}));
    EXPECT_EQ(GetOrder(999), nullptr);
    EXPECT_EQ(GetOrder(0), nullptr) << "a line without an id is not stored";
    ASSERT_NE(GetOrder(101), nullptr);
    EXPECT_EQ(GetOrder(101)->stentrid, 9);

    // A file that is not a log leaves the stores as they were and says why.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "12:00 logon\n%O,0\n";
    prompts.AnswerPath(path);
    EXPECT_TRUE(CommandRegistry::Get().Run(ToolCommands::ID_LOAD_OMLOG));
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{
                  "Open OM Log", "Recovered items order:4 Trades:2", "Recovered order:2 Trades:2",
                  "Skipped 1 bad order or trade line: 9", "Open OM Log",
                  "The log holds no order or trade line; nothing was changed.",
                  "Skipped 1 bad order or trade line: 2"}));
    EXPECT_EQ(OrderStore.GetCount(), 2);
    EXPECT_EQ(TradeStore.GetCount(), 2);

    ToolCommands::Recovered counts;
    EXPECT_FALSE(ToolCommands::RecoverFromLog(temp.Path() + "missing.log", counts));
    EXPECT_EQ(OrderStore.GetCount(), 2) << "a log that does not open changes nothing";
}

namespace {

// The configuration entries the Configuration dialog owns, with their texts.
std::map<std::string, std::string> OtherCfgEntries()
{
    // Reading all nine entries lets a test compare whole maps, so a write to an entry it did not
    // expect shows up too.
    const std::pair<const char*, const char*> keys[] = {
        {"QUOTESFLAG", ""},    {"CMDAPI", "PORT"},  {"PANIC", "ROUTE"},
        {"Quorlane", "flag"},  {"Quorlane", "DLL"}, {"Quorlane", "Account"},
        {"Priority", "Level"}, {"System", "Flag"},  {"System", "GridFlag"}};
    std::map<std::string, std::string> entries;
    for (const auto& [id, key] : keys)
        entries[std::string(id) + "/" + key] = GetSystem().ReadCfgStr(id, key);
    return entries;
}

// Finds a control by id and casts it to the type asked for; a control of another type gives null,
// which fails the check with the id as its message.
template <class T> T* Item(COtherCfgDlg& dialog, int id)
{
    auto* item = qobject_cast<T*>(controls::GetDlgItem(&dialog, id));
    EXPECT_NE(item, nullptr) << id;
    return item;
}

struct OtherCfgRow
{
    const char* name;
    void (*change)(COtherCfgDlg& dialog);
    const char* entry; // the only entry written, "" for none
    const char* value;
};

class OtherCfgTest : public ToolCommandsTest, public ::testing::WithParamInterface<OtherCfgRow>
{
protected:
    OtherCfgTest()
    {
        CSystem& system = GetSystem();
        system.WriteCfgStr("QUOTESFLAG", "", "0,0.05,20");
        system.WriteCfgStr("CMDAPI", "PORT", "6000");
        system.WriteCfgStr("PANIC", "ROUTE", "ARCA");
        system.WriteCfgStr("Quorlane", "flag", "1");
        system.WriteCfgStr("Quorlane", "DLL", "/opt/bridge.so");
        system.WriteCfgStr("Priority", "Level", "1");
        system.WriteCfgStr("System", "Flag", "16");
        // The flag in memory starts at the same 16 as the stored one, so a bit the dialog adds can
        // be told from those already set.
        system.SetSystemFlag(16);
        // A negative level is answered with 1 and not recorded, so applied lists just the levels
        // of 0 or more. The handler captures this fixture, so the destructor has to take it out
        // again.
        COtherCfgDlg::SetPriorityHandler([this](int level) {
            if (level >= 0)
                applied.push_back(level);
            return level >= 0 ? level : 1;
        });
    }
    ~OtherCfgTest() override { COtherCfgDlg::SetPriorityHandler({}); }

    std::vector<int> applied;
};

} // namespace

TEST_P(OtherCfgTest, OkWritesExactlyWhatChanged)
{
    const OtherCfgRow& row = GetParam();
    // Taken before the dialog is built, so an entry written while it opens would also count as a
    // change.
    auto before = OtherCfgEntries();
    COtherCfgDlg dialog;
    row.change(dialog);
    dialog.accept();
    auto expected = before;
    if (*row.entry)
        expected[row.entry] = row.value;
    EXPECT_EQ(OtherCfgEntries(), expected);
}

// Each row makes at most one change and names the entry it must reach. The QUOTESFLAG parts are
// rewritten together: from 0,0.05,20 the sticky box gives 1,0.050000,20, with the price now in six
// decimals, while the row without a change keeps the old text. Cents of -5 end as 0.010000, one
// cent.
INSTANTIATE_TEST_SUITE_P(
    Controls, OtherCfgTest,
    ::testing::Values(
        // The hidden bridge switch keeps the value it had.
        OtherCfgRow{"Nothing", [](COtherCfgDlg&) {}, "", ""},
        OtherCfgRow{
            "StickyBox",
            [](COtherCfgDlg& d) { Item<QCheckBox>(d, COtherCfgDlg::IDC_STICKY)->setChecked(true); },
            "QUOTESFLAG/", "1,0.050000,20"},
        OtherCfgRow{
            "NegativeCentsAreOneCent",
            [](COtherCfgDlg& d) { Item<QLineEdit>(d, COtherCfgDlg::IDC_CENTS)->setText("-5"); },
            "QUOTESFLAG/", "0,0.010000,20"},
        OtherCfgRow{
            "Seconds",
            [](COtherCfgDlg& d) { Item<QLineEdit>(d, COtherCfgDlg::IDC_SECONDS)->setText("45"); },
            "QUOTESFLAG/", "0,0.050000,45"},
        OtherCfgRow{"ApiPort",
                    [](COtherCfgDlg& d) {
                        Item<QLineEdit>(d, COtherCfgDlg::IDC_API_PORT)->setText("7001");
                    },
                    "CMDAPI/PORT", "7001"},
        OtherCfgRow{
            "PanicRoute",
            [](COtherCfgDlg& d) { Item<QLineEdit>(d, COtherCfgDlg::IDC_PANIC)->setText("NSDQ"); },
            "PANIC/ROUTE", "NSDQ"},
        OtherCfgRow{"Priority",
                    [](COtherCfgDlg& d) {
                        Item<QComboBox>(d, COtherCfgDlg::IDC_PRIORITY)->setCurrentIndex(2);
                    },
                    "Priority/Level", "2"},
        OtherCfgRow{"PriorityWithoutNumber",
                    [](COtherCfgDlg& d) {
                        auto* list = Item<QComboBox>(d, COtherCfgDlg::IDC_PRIORITY);
                        list->addItem("Turbo");
                        list->setCurrentIndex(3);
                    },
                    "Priority/Level", "-1"},
        OtherCfgRow{"LogDebug",
                    [](COtherCfgDlg& d) {
                        // The box adds 2 to the 16 the fixture stored, which must survive: 16 + 2
                        // = 18.
                        Item<QCheckBox>(d, COtherCfgDlg::IDC_LOG_DEBUG)->setChecked(true);
                    },
                    "System/Flag", "18"},
        OtherCfgRow{"GridHeaders",
                    [](COtherCfgDlg& d) {
                        Item<QCheckBox>(d, COtherCfgDlg::IDC_GRID_HEADERS)->setChecked(true);
                    },
                    "System/GridFlag", "1"}),
    [](const auto& row) { return std::string(row.param.name); });

// Runs once and without a row, so GetParam must not be called here.
TEST_F(OtherCfgTest, ShowsTheSettingsAndAppliesAChangedPriorityLevel)
{
    COtherCfgDlg dialog;
    EXPECT_EQ(Item<QLineEdit>(dialog, COtherCfgDlg::IDC_CENTS)->text(), "5");
    EXPECT_EQ(Item<QComboBox>(dialog, COtherCfgDlg::IDC_PRIORITY)->currentIndex(), 1);
    EXPECT_TRUE(Item<QCheckBox>(dialog, COtherCfgDlg::IDC_BRIDGE)->isChecked());
    // isHidden tells a control hidden on purpose; isVisible would be false for every control here,
    // as the test does not show the dialog.
    EXPECT_TRUE(Item<QCheckBox>(dialog, COtherCfgDlg::IDC_BRIDGE)->isHidden());
    Item<QComboBox>(dialog, COtherCfgDlg::IDC_PRIORITY)->setCurrentIndex(0);
    Item<QCheckBox>(dialog, COtherCfgDlg::IDC_PNL_CHART)->setChecked(true);
    dialog.accept();
    EXPECT_EQ(applied, std::vector<int>{0});
    EXPECT_EQ(GetSystem().GetSystemFlag(), 16 | 0x8);
}

TEST_F(ToolCommandsTest, AboutBoxShowsVersionAndPictureAndOpensTheBugReportLink)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(temp.Path() + "disclaimer.jpg")));
    CAboutDlg about;
    EXPECT_EQ(about.GetItemText(CAboutDlg::IDC_VERSION).toStdString(),
              CAboutDlg::FormatVersion(GetSystem().GetVersion()));
    EXPECT_EQ(CAboutDlg::FormatVersion(0x01020304), "1.2.3.4");
    EXPECT_EQ(about.GetPicture()->GetSize().cx, 40);

    // With no link configured the default opens. The second call uses the same dialog and opens
    // the new link, so the entry is read at the click.
    about.OnBugReport();
    GetSystem().WriteCfgStr("Link", "BugReport", "https://bugs.example/new");
    about.OnBugReport();
    EXPECT_EQ(opener.opened, (std::vector<std::string>{ToolCommands::kDefaultSupport,
                                                       "https://bugs.example/new"}));

    quotes.status = {2, 1, 0, 3};
    about.OnSocketStatus();
    EXPECT_EQ(quotes.sendAlls, 1);
    EXPECT_EQ(prompts.Texts(),
              std::vector<std::string>{"status:2 \r\nmsocket status:1 io:0 ref:3 "});
}

TEST_F(ToolCommandsTest, CtrlRightClickInTheFrameCornerOpensDiagnostics)
{
    MakeFrame();
    QWidget* bar = frame->menuBar();
    // mouseClick takes a position in the widget it clicks, so the frame's point (5, 5) is
    // converted to the menu bar's coordinates.
    QPoint corner = bar->mapFrom(frame.get(), QPoint(5, 5));
    // Neither click may open anything: the first is in the corner without Ctrl, the second has
    // Ctrl but lies 20 pixels to the right.
    QTest::mouseClick(bar, Qt::RightButton, Qt::NoModifier, corner);
    QTest::mouseClick(bar, Qt::RightButton, Qt::ControlModifier, corner + QPoint(20, 0));
    EXPECT_TRUE(prompts.Records().empty());
    QTest::mouseClick(bar, Qt::RightButton, Qt::ControlModifier, corner);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Diagnostics"});
}
