/*
 * Takes chart windows through the desktop format in both directions: WriteDesktop turns open
 * windows into bytes, and LoadDesktop makes windows from bytes. Some cases write a desktop and
 * read it back, while others assemble one by hand from the free helpers, which allows an older
 * version number or damaged settings. The fixture installs one chart engine that the windows
 * share, so a loaded window is checked both by its own symbol and by the chart state found through
 * its handle. Windows must be deleted before that engine is uninstalled.
 */
#include "AppDesktop.h"
#include "CSymbolData.h"
#include "ChartRig.h"
#include "ChartSettings.h"
#include "DesktopWindows.h"
#include "LeAppender.h"
#include "QtChartEngine.h"
#include "ShellFixture.h"
#include "frmChart.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using chartrig::Hex;

// A window block: its class name, a layout of flags, icon, variant, rectangle, number and
// link, then raw bytes of its own, and after the block the window's extra data.
std::string WindowBlock(const char* name, int icon, int number, const std::string& own,
                        const std::string& extra)
{
    // The terminator is part of the counted payload. For "frmChart" with 50 bytes of its own the
    // payload is 9 + 36 + 50 = 95 bytes: the name with its zero, nine 32-bit numbers and the own
    // bytes.
    std::string payload(name);
    payload.push_back('\0');
    platform::LeAppender p(payload);
    for (int n : {0, icon, 0, 10, 20, 310, 220, number, 0})
        p.I32(n);
    payload += own;
    std::string out;
    platform::LeAppender w(out);
    // The length leaves out the extra data, which simply follows the block. A reader can therefore
    // find the next block only if the window consumes exactly its own extra bytes.
    w.I32(static_cast<int32_t>(payload.size()));
    w.I32(AppDesktop::kBlockWindow);
    return out + payload + extra;
}

// Builds 100 bytes in all: 8 of signature, 4 of version and 88 zeros.
std::string Header(int version)
{
    // The explicit length 8 keeps the zero at the end of the signature, which construction from a
    // plain character pointer would drop.
    std::string out("KVTFILE\0", 8);
    platform::LeAppender(out).I32(version);
    out.append(88, '\0');
    return out;
}

// Puts a 32-bit length in front of the text and no terminator after it, so "one" becomes 7 bytes.
std::string Counted(const std::string& text)
{
    std::string out;
    platform::LeAppender(out).I32(static_cast<int32_t>(text.size()));
    return out + text;
}

// Lets ChartSettings write itself, so the fields not set here carry their defaults and the bytes
// are in the format the code currently writes.
std::string Settings(int kind, int interval)
{
    platform::ChartSettings s;
    s.kind = kind;
    s.interval = interval;
    std::string out;
    s.Write(out);
    return out;
}

class ChartDesktop : public ShellFixture
{
protected:
    ChartDesktop()
    {
        // The store, the engine and the window classes are in place before a case creates or loads
        // its first window.
        InitSymbolStore(50);
        platform::SetChartEngine(&engine);
        RegisterWndClass(frmChart::kClass);
        RegisterWndClass(desktopwnd::kAdminOrder);
        MakeFrame();
    }
    ~ChartDesktop() override
    {
        // Windows go first, while the engine and the symbol store they use still exist; the rest
        // is undone after them.
        DeleteAll();
        platform::SetChartEngine(nullptr);
        FreeSymbolStore();
    }

    frmChart* OpenChart(const char* symbol)
    {
        auto* wnd = static_cast<frmChart*>(frmChart::kClass.create());
        EXPECT_EQ(wnd->CreateWnd(frmChart::kIconId, false), 1);
        wnd->GetHostFrame()->setGeometry(10, 20, 300, 200);
        wnd->SetSymbol(symbol);
        return wnd;
    }

    static std::vector<CWndFrm*> Windows(const WndClass& cls)
    {
        return CWndFrm::GetRegistered(&cls);
    }

    // Dereferences the lookup without a check, so the window must be a frmChart whose chart is
    // still alive. The reference is of no use after DeleteAll.
    platform::ChartState& ChartOf(CWndFrm* wnd)
    {
        return *engine.FindChart(static_cast<frmChart*>(wnd)->GetChartHandle());
    }

    platform::QtChartEngine engine;
    AppDesktop desktop;
};

TEST_F(ChartDesktop, SymbolAndSettingsFollowTheLayoutAsTheirGoldenBytes)
{
    OpenChart("XAA");
    std::string bytes;
    desktop.WriteDesktop(bytes);
    // Searching for nine bytes includes the terminator, so the layout starts exactly at name + 9.
    const std::size_t name = bytes.find(std::string("frmChart\0", 9));
    ASSERT_NE(name, std::string::npos);
    const std::string after = bytes.substr(name + 9 + CWndFrm::kLayoutSize, 50 + 29);
    EXPECT_EQ(Hex(after.substr(0, 50)), Hex(std::string("XAA") + std::string(47, '\0')));
    // The stored length 0x13 is 19 and counts what follows it: three numbers, two flags, a number
    // and a flag, 12 + 2 + 4 + 1. With the 10 bytes of magic, version and length that gives the 29
    // cut out above.
    EXPECT_EQ(Hex(after.substr(50)), "43485354"
                                     "0100"
                                     "13000000" // magic, version, length
                                     "02000000"
                                     "05000000"
                                     "07000000" // candle, 5 min, zoom
                                     "01"
                                     "01"
                                     "16000000"
                                     "00"); // crosshair, volume pane, account
}

TEST_F(ChartDesktop, ReadsBackSymbolKindIntervalZoomAndPanesAndTheNextWindow)
{
    frmChart* chart = OpenChart("XAB");
    platform::ChartState& state = ChartOf(chart);
    // Kind, interval, zoom and volume pane are all moved off the values a new chart has, so a load
    // that merely left the defaults in place would not pass.
    engine.ChangeType(state, platform::kChartOhlc, 15);
    engine.Zoom(state, 4);
    engine.SetVolumePane(state, false);
    // Copied out now, because state refers to a chart that DeleteAll destroys before the
    // comparison.
    const int zoom = state.settings.barWidth;
    auto* next = static_cast<DeskWnd*>(desktopwnd::kAdminOrder.create());
    next->CreateWnd(186, false);
    // The window behind the chart shows whether the chart read exactly its own bytes: one too many
    // or too few and this text would not come back.
    next->extra = "after the chart";
    std::string bytes;
    desktop.WriteDesktop(bytes);
    DeleteAll();
    ASSERT_TRUE(CWndFrm::GetRegistered().empty());

    EXPECT_EQ(desktop.LoadDesktop(bytes), 1);
    ASSERT_EQ(Windows(frmChart::kClass).size(), 1u);
    auto* loaded = static_cast<frmChart*>(Windows(frmChart::kClass)[0]);
    EXPECT_STREQ(loaded->GetChartSymbol(), "XAB");
    const platform::ChartState& read = ChartOf(loaded);
    EXPECT_STREQ(read.symbol, "XAB");
    EXPECT_EQ(read.settings.kind, platform::kChartOhlc);
    EXPECT_EQ(read.settings.interval, 15);
    EXPECT_EQ(read.settings.barWidth, zoom);
    EXPECT_FALSE(read.settings.volumePane);
    EXPECT_NE(engine.GetView(loaded->GetChartHandle()), nullptr);
    ASSERT_EQ(Windows(desktopwnd::kAdminOrder).size(), 1u);
    EXPECT_EQ(static_cast<DeskWnd*>(Windows(desktopwnd::kAdminOrder)[0])->extra, "after the chart");
    EXPECT_TRUE(prompts.Texts().empty());
}

TEST_F(ChartDesktop, Version13HoldsAnElevenByteSymbolSetAfterTheSettings)
{
    // Three letters and eight zeros make the 11 bytes of version 13, where version 14 has 50. They
    // sit inside the counted payload, ahead of the settings.
    const std::string symbol11 = std::string("XAC") + std::string(8, '\0');
    const std::string bytes =
        Header(13) + WindowBlock("frmChart", 133, 5, symbol11, Settings(platform::kChartLine, 60));
    EXPECT_EQ(desktop.LoadDesktop(bytes), 1);
    ASSERT_EQ(Windows(frmChart::kClass).size(), 1u);
    auto* loaded = static_cast<frmChart*>(Windows(frmChart::kClass)[0]);
    EXPECT_STREQ(loaded->GetRestoredSymbol(), "XAC");
    EXPECT_STREQ(loaded->GetChartSymbol(), "XAC");
    // The symbol kept the kind and interval the settings brought.
    EXPECT_EQ(ChartOf(loaded).settings.kind, platform::kChartLine);
    EXPECT_EQ(ChartOf(loaded).settings.interval, 60);
}

// Guards against settings that do not read back: the next block would be read from the middle
// of them, so the load ends there and keeps what it made.
TEST_F(ChartDesktop, DamagedSettingsEndTheLoadAndKeepTheWindowsBefore)
{
    std::string bad = Settings(platform::kChartLine, 60);
    // Index 3 is the last byte of the four-byte magic, so the settings are rejected at their very
    // start.
    bad[3] = 'X';
    const std::string symbol = std::string("XAA") + std::string(47, '\0');
    const std::string bytes = Header(14) +
                              WindowBlock("WndAdminOrder", 186, 1, "", Counted("one")) +
                              WindowBlock("frmChart", 133, 2, symbol, bad) +
                              WindowBlock("WndAdminOrder", 186, 3, "", Counted("two"));
    EXPECT_EQ(desktop.LoadDesktop(bytes), 0);
    ASSERT_EQ(Windows(desktopwnd::kAdminOrder).size(), 1u);
    EXPECT_EQ(static_cast<DeskWnd*>(Windows(desktopwnd::kAdminOrder)[0])->extra, "one");
    // The chart window was already made when its settings failed, so it stays. Only the third
    // block, "two", is never reached.
    EXPECT_EQ(Windows(frmChart::kClass).size(), 1u);
    ASSERT_EQ(prompts.Texts().size(), 1u);
    EXPECT_NE(prompts.Texts()[0].find("damaged"), std::string::npos);
}

} // namespace
