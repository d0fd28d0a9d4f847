/*
 * Checks that AppDesktop saves the main frame, the open windows and the tool bars to a binary
 * desktop file and brings them back. Desk assembles such files by hand so that damaged and older
 * forms can be fed to LoadDesktop, while the Desktop fixture opens windows for WriteDesktop to
 * save. Dump and Made turn the registered windows into text in window-number order, and the tests
 * compare that text with what the file should yield. The window registry is shared through
 * CWndFrm, so tests that count the windows of one load call DeleteAll beforehand.
 */
#include "AppDesktop.h"

#include "CCfgFile.h"
#include "CWndMdiFrm.h"
#include "DesktopWindows.h"
#include "FileSave.h"
#include "LeAppender.h"
#include "ShellFixture.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

// Bytes from hex digits; blanks are ignored.
std::string Hex(const char* digits)
{
    // Digits gather in pairs and each pair becomes one byte, so "0e000000" gives 0x0e and three
    // zero bytes. An odd last digit is dropped.
    std::string out;
    std::string pair;
    for (const char* p = digits; *p; ++p)
    {
        if (*p == ' ')
            continue;
        pair += *p;
        if (pair.size() == 2)
        {
            out.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
            pair.clear();
        }
    }
    return out;
}

// A desktop file built by hand, block by block.
struct Desk
{
    std::string bytes;

    Desk& Header(int version)
    {
        // The explicit length keeps the NUL that would otherwise end the literal. 8 bytes of mark,
        // 4 of version and 88 of zeros make the 100-byte header that the tests skip by number.
        // This assigns instead of appending, so Header has to come first in a chain.
        bytes = std::string("KVTFILE\0", 8);
        platform::LeAppender(bytes).I32(version);
        bytes.append(88, '\0');
        return *this;
    }
    Desk& Block(int type, const std::string& payload, int length = -1)
    {
        // The length counts the payload alone, not the eight bytes of length and type. A length of
        // zero or more replaces the true size, so a case can claim 900 bytes and supply eight; the
        // default of -1 writes the true size.
        platform::LeAppender w(bytes);
        w.I32(length < 0 ? static_cast<int>(payload.size()) : length);
        w.I32(type);
        bytes += payload;
        return *this;
    }
    // A window block with a layout of the given numbers, then its extra data.
    Desk& Window(const char* name, const std::vector<int>& layout, const std::string& extra = "")
    {
        // The numbers follow the name's NUL without padding: "frmTrade" takes 9 bytes and nine
        // numbers take 36, so the block length is 45, the 2d of the golden bytes.
        std::string payload(name);
        payload.push_back('\0');
        platform::LeAppender w(payload);
        for (int n : layout)
            w.I32(n);
        Block(2, payload);
        // Extra data lies behind the block and is not part of its length, so whoever passes over a
        // block must know whether extra data follows.
        bytes += extra;
        return *this;
    }
    // Adds bytes without a length or type, for data that follows a block or for a tail that is no
    // whole block.
    Desk& Raw(const std::string& raw)
    {
        bytes += raw;
        return *this;
    }
};

// Little-endian 32-bit numbers.
std::string Ints(const std::vector<int>& numbers)
{
    std::string out;
    platform::LeAppender w(out);
    for (int n : numbers)
        w.I32(n);
    return out;
}

// Counted extra data as the test chart writes it.
std::string Extra(const std::string& text)
{
    std::string out;
    platform::LeAppender(out).I32(static_cast<int>(text.size()));
    return out + text;
}

// flags, icon, variant, left, top, right, bottom, number, link.
std::vector<int> Layout36(int icon, int number)
{
    // Right and bottom are exclusive: 10 to 210 and 20 to 140 make a window of 200 by 120. Nine
    // numbers of four bytes take 36 bytes.
    return {0, icon, 0, 10, 20, 210, 140, number, 0};
}

// Registers the window classes before a test and deletes its windows afterwards. The destructor's
// body runs before members and the base class are destroyed, so the windows go while desktop and
// the frame still exist.
class Desktop : public ShellFixture
{
protected:
    Desktop() { desktopwnd::RegisterAll(); }
    ~Desktop() override { DeleteAll(); }

    DeskWnd* Open(const WndClass& cls, int icon, QRect at, int number, int link = 0)
    {
        auto* wnd = static_cast<DeskWnd*>(cls.create());
        // This has to be EXPECT: a fatal ASSERT returns without a value, which does not compile in
        // a function that returns a pointer.
        EXPECT_EQ(wnd->CreateWnd(icon, false), 1);
        wnd->GetHostFrame()->setGeometry(at);
        wnd->SetWndNumber(number);
        wnd->SetLinkNumber(link);
        return wnd;
    }

    // One line per window in number order: class, number, link, variant, frame, extra.
    static std::string Dump()
    {
        std::vector<CWndFrm*> windows = CWndFrm::GetRegistered();
        // Sorting by number makes dumps comparable whatever the order of registration. The numbers
        // in a test must differ, because std::sort promises no order among equals.
        std::sort(windows.begin(), windows.end(),
                  [](CWndFrm* a, CWndFrm* b) { return a->GetWndNumber() < b->GetWndNumber(); });
        std::ostringstream out;
        for (CWndFrm* wnd : windows)
        {
            QRect r = wnd->GetHostFrame()->geometry();
            // The cast is unchecked, so each registered window must be a DeskWnd when this runs.
            // An empty extra leaves a blank before the line end.
            out << wnd->GetRuntimeClass()->name << ' ' << wnd->GetWndNumber() << ' '
                << wnd->GetLinkNumber() << ' ' << wnd->GetVariant() << ' ' << r.x() << ',' << r.y()
                << ' ' << r.width() << 'x' << r.height() << ' ' << static_cast<DeskWnd*>(wnd)->extra
                << '\n';
        }
        return out.str();
    }

    // The desktop of three window classes that the golden bytes pin.
    void OpenThree()
    {
        // Numbers 101 to 103 fix the order in Dump. The chart's link, 101, is the trade window's
        // number, so a mix-up of the number and link fields would show.
        CMainFrame& main = MakeFrame();
        main.setGeometry(30, 40, 800, 600);
        Open(desktopwnd::kTrade, 135, QRect(10, 20, 200, 120), 101);
        Open(desktopwnd::kOrders, 184, QRect(220, 20, 300, 150), 102);
        Open(desktopwnd::kChart, 133, QRect(0, 200, 400, 250), 103, 101)->extra = "AB";
    }

    AppDesktop desktop;
};

} // namespace

TEST_F(Desktop, WritesTheHeaderFrameAndWindowBlocksByteForByte)
{
    OpenThree();
    std::string bytes;
    EXPECT_EQ(desktop.WriteDesktop(bytes), 1);

    // The frame rectangle includes the platform's window frame.
    QRect outer = frame->frameGeometry();
    // QRect::right() is left + width - 1, so the added 1 gives the exclusive edge that the file
    // stores, as it does for windows.
    std::string frameRect;
    platform::LeAppender rect(frameRect);
    for (int n : {outer.left(), outer.top(), outer.right() + 1, outer.bottom() + 1})
        rect.I32(n);
    // The two numbers before a payload are its length and type: 10 hex is the 16 bytes of the
    // frame rectangle, type 1. For the trade window d2 is 210, from 10 + 200, and 8c is 140, from
    // 20 + 120; 65 is its number 101, which comes back as the chart's link. The last eight bytes
    // open an empty block of type 21, whose data follows it.
    std::string expected = std::string("KVTFILE\0", 8) + Hex("0e000000") + std::string(88, '\0') +
                           Hex("10000000 01000000") + frameRect + Hex("2d000000 02000000") +
                           std::string("frmTrade\0", 9) +
                           Hex("00000000 87000000 00000000 0a000000 14000000 d2000000 8c000000"
                               "65000000 00000000") +
                           Hex("2e000000 02000000") + std::string("wndOrders\0", 10) +
                           Hex("00000000 b8000000 00000000 dc000000 14000000 08020000 aa000000"
                               "66000000 00000000") +
                           Hex("2d000000 02000000") + std::string("frmChart\0", 9) +
                           Hex("00000000 85000000 00000000 00000000 c8000000 90010000 c2010000"
                               "67000000 65000000") +
                           Hex("02000000") + "AB" + Hex("00000000 15000000");
    // Stops the test on short output, because the unsigned subtraction below would wrap around to
    // a huge size.
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(bytes.substr(0, expected.size()), expected);

    // Then our dock state, the tool bar block and the two bars' settings, and nothing more.
    platform::LeReader in(bytes.data() + expected.size(), bytes.size() - expected.size());
    // The dock state is a count followed by that many bytes. It is passed over by its count and
    // its content is not compared.
    in.Skip(in.U32());
    EXPECT_EQ(in.I32(), 0);
    EXPECT_EQ(in.I32(), 24);
    for (int bar = 0; bar < 2; ++bar)
    {
        in.Skip(CToolBarEx::kSettingLead);
        in.Skip(in.U32());
    }
    // Both checks are needed: the counts must neither run past the end nor leave bytes over.
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST_F(Desktop, ReadsBackWhatItWrote)
{
    OpenThree();
    // The bar is hidden for the write and shown again before the read, and the frame is moved too,
    // so the file itself must bring both back.
    frame->GetToolBar(2)->hide();
    std::string before = Dump();
    std::string bytes;
    desktop.WriteDesktop(bytes);
    DeleteAll();
    frame->GetToolBar(2)->show();
    frame->setGeometry(0, 0, 500, 400);
    // With no window left, those compared below can come from the file alone.
    ASSERT_EQ(Dump(), "");

    EXPECT_EQ(desktop.LoadDesktop(bytes), 1);
    EXPECT_EQ(Dump(), before);
    // Hidden while the file is read, each window shows once it is placed and styled.
    for (CWndFrm* wnd : CWndFrm::GetRegistered())
        EXPECT_FALSE(wnd->GetHostFrame()->isHidden()) << wnd->GetRuntimeClass()->name;
    EXPECT_EQ(frame->geometry(), QRect(30, 40, 800, 600));
    EXPECT_TRUE(frame->GetToolBar(2)->isHidden());
    EXPECT_FALSE(CWndFrm::IsDesktopLoading());
    EXPECT_TRUE(prompts.Texts().empty());
}

// Guards against a layout block so long that the reader drops it and the rest of the desktop.
TEST_F(Desktop, LongLayoutBlocksAreCutToWhatTheReaderAccepts)
{
    OpenThree();
    // The padding must be set before the write, since it makes the layout longer than a block may
    // be. Dump does not show it, so the dumps can still match after the cut.
    static_cast<DeskWnd*>(CWndFrm::GetRegistered(&desktopwnd::kTrade)[0])->padLayout = 6000;
    std::string before = Dump();
    std::string bytes;
    desktop.WriteDesktop(bytes);
    // 100 bytes of header and 24 of frame block, 8 for length and type and 16 for the rectangle,
    // lead to the length of the trade window, the first one written.
    platform::LeReader in(bytes.data() + 100 + 24, 8);
    EXPECT_EQ(in.I32(), AppDesktop::kMaxBlock);
    DeleteAll();

    // The orders and chart windows lie behind the cut block, so they come back just if the written
    // length matches the bytes that follow it.
    EXPECT_EQ(desktop.LoadDesktop(bytes), 1);
    EXPECT_EQ(Dump(), before);
}

// Every cut of a good file: no crash, every window whose block was whole stays, and only a
// cut at a block boundary (or within the next length field) counts as a normal end.
TEST_F(Desktop, TruncatedFilesKeepTheWindowsAlreadyRead)
{
    OpenThree();
    std::string bytes;
    desktop.WriteDesktop(bytes);
    DeleteAll();

    // Where each block ends, and after which of them how many windows exist.
    std::vector<std::pair<size_t, int>> ends;
    // Walks the good file by its own lengths, independently of LoadDesktop. The end of the header
    // is the first entry, so a cut at 100 finds one too.
    platform::LeReader in(bytes.data(), bytes.size());
    in.Skip(100);
    ends.emplace_back(100, 0);
    int windows = 0;
    while (in.Remaining() > 0)
    {
        int length = in.I32();
        int type = in.I32();
        in.Skip(static_cast<size_t>(length));
        if (type == 2)
        {
            ++windows;
            // The reader stands behind the payload, so going back by length finds the class name.
            // Of the three classes the chart is the one with extra data, which its length leaves
            // out.
            if (bytes.compare(in.Position() - static_cast<size_t>(length), 8, "frmChart") == 0)
                in.Skip(in.U32());
        }
        else if (type == 21)
        {
            // Blocks 21 and 24 have a length of 0 and carry their counted data behind them, so the
            // walk must step over it to reach the next length.
            in.Skip(in.U32());
        }
        else if (type == 24)
        {
            for (int bar = 0; bar < 2; ++bar)
            {
                in.Skip(CToolBarEx::kSettingLead);
                in.Skip(in.U32());
            }
        }
        // A walk that lost its place would give wrong ends, and the checks of each cut would mean
        // nothing.
        ASSERT_TRUE(in.Ok());
        ends.emplace_back(in.Position(), windows);
    }

    // Cuts start at 100, because anything shorter ends inside the header and is a different
    // failure.
    for (size_t cut = 100; cut < bytes.size(); ++cut)
    {
        prompts.Clear();
        int result = desktop.LoadDesktop(std::string_view(bytes.data(), cut));
        size_t made = CWndFrm::GetRegistered().size();
        // Windows whose window block is whole are made even when their extra data is cut.
        int whole = 0;
        bool normalEnd = false;
        // The ends ascend, so the last one not beyond the cut wins. The frame block ends at 124:
        // cuts at 124 to 127 leave less than a length field and end normally, while 128 leaves a
        // length without a type, which is damage.
        for (auto [end, count] : ends)
        {
            if (end <= cut)
            {
                whole = count;
                normalEnd = cut - end < 4;
            }
        }
        EXPECT_GE(made, static_cast<size_t>(whole)) << "cut at " << cut;
        // The extra one is the chart: its entry in ends comes after its extra data, but the window
        // is made as soon as its block is whole.
        EXPECT_LE(made, static_cast<size_t>(whole) + 1) << "cut at " << cut;
        EXPECT_EQ(result, normalEnd ? 1 : 0) << "cut at " << cut;
        EXPECT_EQ(prompts.Texts().empty(), normalEnd) << "cut at " << cut;
        EXPECT_FALSE(CWndFrm::IsDesktopLoading());
        // The next cut must start without windows, or its count would include these.
        DeleteAll();
    }
}

namespace {

// One file with the result LoadDesktop must return, the windows that must remain and whether a
// message must appear. Damage late in a file still leaves the windows read before it.
struct HostileCase
{
    const char* name;
    std::string bytes;
    int result;
    const char* windows; // classes made, in order, one letter each: T trade, O orders, C chart
    bool message;
};

std::string Made()
{
    std::vector<CWndFrm*> windows = CWndFrm::GetRegistered();
    std::sort(windows.begin(), windows.end(),
              [](CWndFrm* a, CWndFrm* b) { return a->GetWndNumber() < b->GetWndNumber(); });
    std::string out;
    // The fourth letter tells the classes apart: frmTrade gives T, wndOrders O, frmChart C and
    // WndAdminOrder A. The order is that of the window numbers, not of the file.
    for (CWndFrm* wnd : windows)
        out += wnd->GetRuntimeClass()->name[3];
    return out;
}

std::vector<HostileCase> HostileCases()
{
    auto trade = [](int number) { return Layout36(135, number); };
    // A good start for the cases, whose T must survive whatever damage follows. The lambda returns
    // a Desk by value although Window returns a reference, so the result outlives the temporary it
    // was built in.
    auto base = [&] { return Desk().Header(14).Window("frmTrade", trade(201)); };
    // Counts are little-endian: ff000000 claims 255 bytes and 00100000 claims 4096, more than
    // their files hold. A short block of type 7 is skipped, so LengthAboveTheLimit is refused for
    // its length and not its type. "ab" is less than a length field and ends normally, while
    // "abcdef" has a length and half a type. For coordinates -100000 is still taken and -100001 is
    // not. Where wndOrders follows an odd block, its O shows that the reader found the next block.
    return {
        {"HeaderOnlyLoadsNothing", Desk().Header(14).bytes, 1, "", false},
        {"ShortHeaderIsRefused", std::string("KVTFILE\0", 8) + std::string(50, '\0'), 0, "", true},
        {"ForeignHeaderIsRefused", Desk().Header(14).bytes.replace(0, 3, "XYZ"), 0, "", true},
        {"NegativeLength", base().Block(2, "", -8).bytes, 0, "T", true},
        {"LengthAboveTheLimit", base().Block(7, std::string(5001, 'x')).bytes, 0, "T", true},
        {"LengthPastTheEnd", base().Block(2, "frmTrade", 900).bytes, 0, "T", true},
        {"NameWithoutTerminator", base().Block(2, "frmTrade").bytes, 0, "T", true},
        {"LayoutTooShort", base().Block(2, std::string("frmTrade\0abc", 12)).bytes, 0, "T", true},
        {"ExtraDataPastTheEnd",
         base().Window("frmChart", Layout36(133, 202), Hex("ff000000")).bytes, 0, "TC", true},
        {"ShortFrameBlock", base().Block(1, Hex("01000000")).bytes, 0, "T", true},
        {"DockStatePastTheEnd", base().Block(21, "").Raw(Hex("00100000")).bytes, 0, "T", true},
        {"NegativeDockState", base().Block(21, "").Raw(Hex("ffffffff")).bytes, 0, "T", true},
        {"ToolBarSettingPastTheEnd",
         base().Block(24, "").Raw(std::string(8, '\0') + Hex("00100000")).bytes, 0, "T", true},
        {"ForeignToolBarSettingIsPassedOver",
         base()
             .Block(24, "")
             .Raw(std::string(8, '\0') + Hex("03000000") + "abc" + std::string(8, '\0') +
                  Hex("00000000"))
             .Window("wndOrders", Layout36(184, 203))
             .bytes,
         1, "TO", false},
        {"UnknownTypeIsSkipped",
         base().Block(7, "junk").Window("wndOrders", Layout36(184, 203)).bytes, 1, "TO", false},
        {"ClassOutsideTheListCreatesNothing",
         base()
             .Window("wndManualOrder", Layout36(131, 203))
             .Window("wndOrders", Layout36(184, 204))
             .bytes,
         1, "TO", false},
        {"TrailingBytesShorterThanALengthEndNormally", base().Raw("ab").bytes, 1, "T", false},
        {"TypeCutShortIsDamage", base().Raw("abcdef").bytes, 0, "T", true},
        {"VersionNineStopsAtTheToolBars",
         Desk()
             .Header(9)
             .Window("frmTrade", trade(201))
             .Block(24, "")
             .Raw("not tool bar settings")
             .bytes,
         1, "T", false},
        // Rectangles whose width overflowed int: a damaged "Default.dsk" aborted the program.
        {"FrameBeyondTheScreen", base().Block(1, Ints({INT_MIN, 0, INT_MAX, 600})).bytes, 0, "T",
         true},
        {"DockedWindowBeyondTheScreen",
         base().Window("wndOrders", {0, 184, 0, 0, INT_MIN, 300, INT_MAX, 203, 0}).bytes, 0, "T",
         true},
        {"PoppedOutWindowBeyondTheScreen",
         base()
             .Window("wndOrders",
                     {CWndFrm::kFlagPoppedOut, 184, 0, INT_MIN, 0, INT_MAX, 200, 203, 0})
             .bytes,
         0, "T", true},
        {"WindowJustBeyondTheScreenBound",
         base().Window("wndOrders", {0, 184, 0, -100001, 0, 300, 200, 203, 0}).bytes, 0, "T", true},
        {"WindowOnTheScreenBoundIsTaken",
         base()
             .Window("wndOrders",
                     {CWndFrm::kFlagPoppedOut, 184, 0, -100000, -100000, 100000, 100000, 203, 0})
             .bytes,
         1, "TO", false},
        // A window number at the int limit overflowed the next number and stopped the start.
        {"WindowNumberAtTheIntLimit", base().Window("wndOrders", Layout36(184, INT_MAX)).bytes, 0,
         "T", true},
        {"WindowNumberOnItsBoundIsTaken",
         base().Window("wndOrders", Layout36(184, CWndFrm::kMaxWndNumber)).bytes, 1, "TO", false},
        {"NegativeWindowNumber", base().Window("wndOrders", Layout36(184, -5)).bytes, 0, "T", true},
        {"InvertedWindowRectangle",
         base().Window("wndOrders", {0, 184, 0, 10, 300, 210, 140, 203, 0}).bytes, 0, "T", true},
        {"OldHeaderHasLayoutsWithoutVariant",
         std::string("DeskTopFile") +
             Desk().Window("frmTrade", {0, 135, 10, 20, 210, 140, 201, 0}).bytes,
         1, "T", false},
    };
}

// Adds the parameter to the fixture for TEST_P alone, so the TEST_F tests on Desktop stay without
// one.
class DesktopHostile : public Desktop, public ::testing::WithParamInterface<HostileCase>
{
};

} // namespace

TEST_P(DesktopHostile, EndsCleanlyAndKeepsWhatWasMade)
{
    MakeFrame();
    const HostileCase& c = GetParam();
    EXPECT_EQ(desktop.LoadDesktop(c.bytes), c.result);
    EXPECT_EQ(Made(), c.windows);
    EXPECT_EQ(!prompts.Texts().empty(), c.message);
    // The loading flag must be down after a refused file too, not just after a full read.
    EXPECT_FALSE(CWndFrm::IsDesktopLoading());
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Files, DesktopHostile, ::testing::ValuesIn(HostileCases()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Desktop, OldHeaderLayoutKeepsTheRectangleAndNumbers)
{
    MakeFrame();
    // This form has a mark without version or filler, and eight numbers with no variant between
    // icon and left. Read as nine, each value after the icon would land one field off. The dump
    // shows number 201, link 7 and variant 0.
    std::string bytes = std::string("DeskTopFile") +
                        Desk().Window("frmTrade", {0, 135, 10, 20, 210, 140, 201, 7}).bytes;
    EXPECT_EQ(desktop.LoadDesktop(bytes), 1);
    EXPECT_EQ(Dump(), "frmTrade 201 7 0 10,20 200x120 \n");
    EXPECT_EQ(CWndFrm::GetLayoutVersion(), 0);
}

// Frames read from a desktop take their titles when the read ends: a docked window's frame and
// pane, a window retitled while it is read, and a window popped out as it is read.
TEST_F(Desktop, WindowsReadFromADesktopEndWithTheirTitles)
{
    // Titles are looked up by the number that the layouts below carry in their icon field.
    CWndMdiFrm::SetResourceTitle(7101, "Montage");
    CWndMdiFrm::SetResourceTitle(7102, "Orders");
    CWndMdiFrm::SetResourceTitle(7103, "Chart");
    std::string bytes =
        Desk()
            .Header(14)
            .Window("frmTrade", Layout36(7101, 201))
            .Window("wndOrders", {CWndFrm::kFlagPoppedOut, 7102, 0, 10, 20, 210, 140, 202, 0})
            .Window("frmChart", Layout36(7103, 203), Extra("chart"))
            .bytes;
    MakeFrame();
    ASSERT_EQ(desktop.LoadDesktop(bytes), 1);
    ASSERT_EQ(Made(), "TOC");
    std::vector<CWndFrm*> windows = CWndFrm::GetRegistered();
    std::sort(windows.begin(), windows.end(),
              [](CWndFrm* a, CWndFrm* b) { return a->GetWndNumber() < b->GetWndNumber(); });
    // Sorted by number, 201 to 203 are the trade, orders and chart windows, as the check of "TOC"
    // has confirmed.
    CWndFrm* trade = windows[0];
    CWndFrm* orders = windows[1];
    CWndFrm* chart = windows[2];
    ASSERT_NE(trade->GetMdiFrame(), nullptr);
    EXPECT_EQ(trade->GetMdiFrame()->windowTitle(), "Montage");
    EXPECT_EQ(trade->windowTitle(), "Montage");
    EXPECT_TRUE(orders->IsPoppedOut());
    EXPECT_EQ(orders->windowTitle(), "Orders");

    // Retitled while a desktop is read (as a window naming its symbol does): the last title
    // is the one shown.
    CWndMdiFrm::HoldTitles(true);
    // While titles are held, Title() already gives the new text; the titles of the frame and the
    // pane are checked once the hold ends.
    chart->SetTitle("Chart IBM", false);
    EXPECT_EQ(chart->GetMdiFrame()->Title(), "Chart IBM");
    CWndMdiFrm::HoldTitles(false);
    EXPECT_EQ(chart->GetMdiFrame()->windowTitle(), "Chart IBM");
    EXPECT_EQ(chart->windowTitle(), "Chart IBM");
}

TEST_F(Desktop, AdministratorWindowsAreSkippedForTradersWithTheirExtraData)
{
    // The administrator window comes first and has extra data. If the reader skipped the window
    // but not that data, it would take the count 5 and "admin" for the next block and lose the
    // chart.
    std::string bytes = Desk()
                            .Header(14)
                            .Window("WndAdminOrder", Layout36(186, 201), Extra("admin"))
                            .Window("frmChart", Layout36(133, 202), Extra("chart"))
                            .bytes;
    MakeFrame();
    session.flags = 0;
    EXPECT_EQ(desktop.LoadDesktop(bytes), 1);
    EXPECT_EQ(Made(), "C");
    EXPECT_EQ(static_cast<DeskWnd*>(CWndFrm::GetRegistered()[0])->extra, "chart");
    DeleteAll();

    // The same bytes under the administrator role make both windows, so the role decides and not
    // the file.
    session.flags = FrameSession::kRoleAdmin;
    EXPECT_EQ(desktop.LoadDesktop(bytes), 1);
    EXPECT_EQ(Made(), "AC");
}

TEST_F(Desktop, RestrictedSessionGetsOneMaximisedAccountMonitorInstead)
{
    // Static, so the lambda below can reach it without a capture. It keeps its content between
    // runs in one process and is therefore cleared.
    static std::vector<int> opened;
    opened.clear();
    // The creator notes the icon and returns no widget, so Made stays empty and opened alone shows
    // that the monitor was asked for.
    static const MdiFrameClass monitor{"frmRiskCtrl", [](int icon) -> QWidget* {
                                           opened.push_back(icon);
                                           return nullptr;
                                       }};
    RegisterMdiFrameClass(monitor);
    MakeFrame();
    session.rights = AppDesktop::kRightRestricted;
    std::string bytes = Desk().Header(14).Window("frmTrade", Layout36(135, 201)).bytes;
    // The file is good, yet the result is 0 and its trade window is not made.
    EXPECT_EQ(desktop.LoadDesktop(bytes), 0);
    EXPECT_EQ(Made(), "");
    EXPECT_EQ(opened, std::vector<int>{161});
    EXPECT_TRUE(frame->isMaximized());
}

TEST_F(Desktop, SavingIsAtomicWritesTheConfigurationAndDropsTheOldToolBarFile)
{
    OpenThree();
    std::string path = temp / "Mine.dsk";
    std::string oldBars = temp / AppDesktop::kOldToolBarFile;
    std::string config = temp / "Config.cfg";
    ASSERT_TRUE(platform::SaveFileAtomic(oldBars, "PTLB"));
    // The configuration object is shared with other tests, so its file name is kept here and put
    // back at the end.
    std::string oldName = Tovalin_GetCfg()->GetCfgFileName();
    Tovalin_GetCfg()->SetCfgFileName(config.c_str());
    Tovalin_GetCfg()->Set("Test", "Key", "1");

    EXPECT_EQ(desktop.SaveDesktopFile(path), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(oldBars)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(config)));
    std::string saved = platform::ReadWholeFile(path);
    EXPECT_EQ(saved.substr(0, 8), std::string("KVTFILE\0", 8));

    // A save that cannot be made says so and leaves the old file whole.
    std::string missing = temp / "no/such/folder/x.dsk";
    EXPECT_EQ(desktop.SaveDesktopFile(missing), 0);
    // The list holds just these two texts, so the successful save before it raised no prompt.
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"Open File Error!", missing}));
    EXPECT_EQ(platform::ReadWholeFile(path), saved);
    Tovalin_GetCfg()->SetCfgFileName(oldName.c_str());
}

TEST_F(Desktop, OpenDesktopClosesTheOpenWindowsAndReadsTheChosenFile)
{
    OpenThree();
    std::string path = temp / "Chosen.dsk";
    ASSERT_EQ(desktop.SaveDesktopFile(path), 1);
    DeleteAll();
    // Window 300 is not in the file. Left open it would add a fourth letter, "TOCO" instead of
    // "TOC".
    Open(desktopwnd::kOrders, 184, QRect(0, 0, 100, 100), 300);

    prompts.AnswerPath(path);
    desktop.OnFileOpenDesktop();
    // No event loop runs here, so deferred deletions are carried out by hand; until then a closed
    // window could still be registered.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Made(), "TOC");
    EXPECT_EQ(desktop.GetDesktopPath(), path);

    prompts.Clear();
    EXPECT_EQ(desktop.LoadDesktopFile(temp / "absent.dsk", true), 0);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Open File Error!"});
    // Carries out any pending deletion first, so windows closed in spite of the missing file would
    // be noticed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Made(), "TOC");

    // A file that is no desktop once closed every window before its header was read.
    std::string notDesktop = temp / "Notes.dsk";
    // 200 bytes are more than the 100-byte header, so the file is refused for its content and not
    // its length.
    ASSERT_TRUE(platform::SaveFileAtomic(notDesktop, std::string(200, 'x')));
    prompts.Clear();
    EXPECT_EQ(desktop.LoadDesktopFile(notDesktop, true), 0);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"File Formate not correct"});
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CWndFrm::GetRegistered().size(), 3u);
}

// Guards against a repaint asked for before a desktop is read painting its frames before the
// updates their showing put off, which then painted every frame a second time.
TEST_F(Desktop, FramesReadWhileARepaintWaitsArePaintedOnce)
{
    std::string bytes = Desk()
                            .Header(14)
                            .Window("frmTrade", {0, 135, 0, 10, 20, 210, 140, 201, 0})
                            .Window("wndOrders", {0, 184, 0, 220, 20, 420, 140, 202, 0})
                            .bytes;
    MakeFrame();
    // Handles the paints left over from making the frame before counting begins.
    QApplication::processEvents();
    // The repaint waits as the logon's status changes leave it, and the desktop is read from
    // the call queued after them.
    frame->GetToolBar(1)->update();
    // The queued call becomes an event behind the repaint asked for above; a direct call would
    // load the desktop first and miss the case. The references it captures stay valid because the
    // passes below run it before the test returns.
    QMetaObject::invokeMethod(
        frame.get(), [&] { desktop.LoadDesktop(bytes); }, Qt::QueuedConnection);

    // Installed on the application, it sees the events of all its objects and counts paints of MDI
    // frames alone. Returning false lets each event go on to its receiver.
    struct PaintCounter : QObject
    {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && qobject_cast<QMdiSubWindow*>(watched))
                ++paints[watched];
            return false;
        }
        std::map<QObject*, int> paints;
    } counter;
    qApp->installEventFilter(&counter);
    // Several passes, so that a second paint set off by an earlier pass is counted too.
    for (int pass = 0; pass < 5; ++pass)
        QApplication::processEvents();
    qApp->removeEventFilter(&counter);

    ASSERT_EQ(Made(), "TO");
    // The map gives 0 for a frame that was not painted, so a missing paint fails as well as a
    // double one.
    for (CWndFrm* wnd : CWndFrm::GetRegistered())
        EXPECT_EQ(counter.paints[wnd->GetMdiFrame()], 1) << wnd->GetRuntimeClass()->name;
}
