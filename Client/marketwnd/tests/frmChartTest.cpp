/*
 * Drives a chart window against a recording chart engine and a recording quote manager, and
 * compares the calls it makes with an expected text. Both recorders write to one log, so the order
 * of calls between engine and quote manager is checked as well as their content. Each table row
 * starts from a fresh Rig whose window already shows XAA, performs one action, and states the
 * result, the log and the symbol left in the window.
 */
#include "frmChart.h"

#include "CSymbolData.h"
#include "ChartRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using chartrig::Log;

// The period follows from the flags: 0 gives period 1, anything else gives 100. Symbol is fixed to
// XAA, the one the Rig's window shows.
platform::ChartDataRequest Request(int flags, uint32_t from, uint32_t to)
{
    platform::ChartDataRequest r;
    std::strcpy(r.symbol, "XAA");
    r.flags = static_cast<uint8_t>(flags);
    r.period = flags ? 100 : 1;
    r.from = from;
    r.to = to;
    return r;
}

struct Rig
{
    Rig()
    {
        InitSymbolStore(50);
        GetSymbol("XAB", 1)->m_bid = 20.5;
        platform::SetChartEngine(&engine);
        net::SetQuoteManagerLink(&quotes);
        wnd = std::make_unique<frmChart>();
        wnd->SetSymbol("XAA");
        // Moving the new window to XAA has logged calls of its own; clearing them lets a row list
        // only what its action causes.
        log.clear();
    }
    ~Rig()
    {
        // The window is destroyed while the engine and the quote link are still installed, since
        // it was set up with both.
        wnd.reset();
        net::SetQuoteManagerLink(nullptr);
        platform::SetChartEngine(nullptr);
        FreeSymbolStore();
    }

    // Declared ahead of the two recorders because members are built in this order and both are
    // given the log.
    Log log;
    chartrig::RecordingChart engine{log};
    chartrig::Quotes quotes{log};
    std::unique_ptr<frmChart> wnd;
};

struct ChartCase
{
    const char* name;
    // Receives the whole Rig, so a row can adjust the recorders before it acts on the window.
    std::function<int(Rig&)> act;
    int result;
    // The logged calls in order, joined by '|'. An empty text means that neither recorder was
    // called.
    const char* calls;
    const char* symbol; // the window's symbol afterwards
};

class ChartWindowCase : public ::testing::TestWithParam<ChartCase>
{
};

TEST_P(ChartWindowCase, CallsTheEngineAndTheQuoteManagerAsExpected)
{
    const ChartCase& row = GetParam();
    Rig rig;
    EXPECT_EQ(row.act(rig), row.result);
    EXPECT_EQ(chartrig::Text(rig.log), row.calls);
    EXPECT_STREQ(rig.wnd->GetChartSymbol(), row.symbol);
}

const char* const kMoveToXab = "unsub XAA 0|unsub XAA 2|unsub XAA 4|sub XAB 0|sub XAB 4|sub XAB 2|"
                               "removedata 7";

// The last argument turns each row's name into the case name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ChartWindowCase,
    ::testing::Values(
        ChartCase{"OptionGivesMinusOne", [](Rig& r) { return r.wnd->SetSymbol("+XAA^A10"); }, -1,
                  "", "XAA"},
        // Guards against a long typed or dropped symbol overrunning the window's field.
        ChartCase{"QuoteSymbolOf20CharactersGivesMinusOne",
                  [](Rig& r) { return r.wnd->SetSymbol("ABCDEFGHIJKLMNOPQRST"); }, -1, "", "XAA"},
        ChartCase{"TypedSymbolOf25CharactersIsRefused",
                  [](Rig& r) {
                      // Types the letters A to Y, then Return to finish the entry. The refusal
                      // shows in the empty log and in XAA staying put.
                      for (int i = 0; i < 25; ++i)
                          r.wnd->OnTypeAheadChar('A' + i);
                      r.wnd->OnTypeAheadChar('\r');
                      return 0;
                  },
                  0, "", "XAA"},
        ChartCase{"SameSymbolTwiceCallsNothing", [](Rig& r) { return r.wnd->SetSymbol("XAA"); }, 0,
                  "gettype", "XAA"},
        ChartCase{"NewSymbolKeepsKindAndInterval",
                  [](Rig& r) {
                      // Sets what the recorder reports when asked for its type. The window has to
                      // ask first and pass the same pair on, hence gettype at the start of the log
                      // and "settype 7 XAB 1 15" near its end.
                      r.engine.kind = platform::kChartOhlc;
                      r.engine.interval = 15;
                      return r.wnd->SetSymbol("XAB");
                  },
                  0,
                  "gettype|unsub XAA 0|unsub XAA 2|unsub XAA 4|sub XAB 0|sub XAB 4|sub XAB 2|"
                  "removedata 7|settype 7 XAB 1 15|level1 XAB 0xffff|gettitle",
                  "XAB"},
        ChartCase{"SeriesTakesLineAndOneMinuteAndKeepsTheSubscriptions",
                  [](Rig& r) { return r.wnd->SetSymbol("!ACC1.TOTAL"); }, 0,
                  "removedata 7|settype 7 !ACC1.TOTAL 0 1|gettitle", "!ACC1.TOTAL"},
        ChartCase{"RequestFrom150To199IsIgnored",
                  [](Rig& r) {
                      // A range this short causes no packet and still returns 0, whereas the 0 to
                      // 200 of the next row is sent.
                      platform::ChartDataRequest q = Request(0, 150, 199);
                      return r.wnd->OnChartMessage(platform::kChartDataRequest, &q);
                  },
                  0, "", "XAA"},
        ChartCase{"RequestFrom0To200IsSent",
                  [](Rig& r) {
                      // The packet ends with the range as two little-endian 32-bit numbers:
                      // 00000000 for 0 and c8000000 for 200.
                      platform::ChartDataRequest q = Request(0, 0, 200);
                      return r.wnd->OnChartMessage(platform::kChartDataRequest, &q);
                  },
                  0, "packet 15001b0000000000035841410100000000c8000000", "XAA"},
        ChartCase{"CoarseRequestSendsFrom4096As2",
                  [](Rig& r) {
                      // Coarse ranges are sent divided by 2048: 4096 goes out as 2 and 8192 as 4.
                      // The byte 64 in front of them is the period 100 in hex.
                      platform::ChartDataRequest q = Request(1, 4096, 8192);
                      return r.wnd->OnChartMessage(platform::kChartDataRequest, &q);
                  },
                  0, "packet 15001b010000000003584141640200000004000000", "XAA"},
        ChartCase{"RequestNoServerCarriesIsDropped",
                  [](Rig& r) {
                      // With served off the quote manager takes no packet, and the window still
                      // answers 0.
                      r.quotes.served = false;
                      platform::ChartDataRequest q = Request(0, 0, 200);
                      return r.wnd->OnChartMessage(platform::kChartDataRequest, &q);
                  },
                  0, "", "XAA"},
        // A desktop read at the order logon asks before any quote server logged on: the
        // request goes out once, with the symbol's first quote.
        ChartCase{"RequestNoServerCarriesGoesOutWithTheSymbolsFirstQuote",
                  [](Rig& r) {
                      r.quotes.served = false;
                      platform::ChartDataRequest q = Request(0, 0, 200);
                      r.wnd->OnChartMessage(platform::kChartDataRequest, &q);
                      // A quote for the right symbol while there is still no server must not use
                      // up the waiting request.
                      frmChart::SetLevel1Info(*GetSymbol("XAA", 1), 1);
                      r.quotes.served = true;
                      // A server is there now, but this quote is for XAB and so does not release
                      // the request for XAA.
                      frmChart::SetLevel1Info(*GetSymbol("XAB", 1), 1);
                      // This quote sends the packet, after the engine has been given the quote.
                      // The same call once more adds only its level1 entry, which shows that the
                      // request is no longer waiting.
                      frmChart::SetLevel1Info(*GetSymbol("XAA", 1), 1);
                      frmChart::SetLevel1Info(*GetSymbol("XAA", 1), 1);
                      return 0;
                  },
                  0,
                  "level1 XAA 0x1|level1 XAB 0x1|level1 XAA 0x1|"
                  "packet 15001b0000000000035841410100000000c8000000|level1 XAA 0x1",
                  "XAA"},
        ChartCase{"ChangedWithTheSameSymbolOnlyUpdatesTheCaption",
                  [](Rig& r) {
                      // The engine reports the symbol the window already has, so nothing follows
                      // the gettype that finds this out.
                      r.engine.typeSymbol = "XAA";
                      return r.wnd->OnChartMessage(platform::kChartChanged, nullptr);
                  },
                  0, "gettitle|gettype", "XAA"},
        ChartCase{"ChangedWithAnotherSymbolMovesTheSubscriptions",
                  [](Rig& r) {
                      // Here the engine changed first and the window follows. The subscriptions
                      // move as they do for SetSymbol, but removedata and settype are absent
                      // because the chart already shows XAB.
                      r.engine.typeSymbol = "XAB";
                      return r.wnd->OnChartMessage(platform::kChartChanged, nullptr);
                  },
                  0,
                  "gettitle|gettype|unsub XAA 0|unsub XAA 2|unsub XAA 4|sub XAB 0|"
                  "level1 XAB 0xffff|sub XAB 4|sub XAB 2",
                  "XAB"},
        // Guards against the engine's 100-byte symbol overrunning the window's 50 bytes.
        ChartCase{"ChangedWithAnOverlongSymbolKeepsTheWindowsSymbol",
                  [](Rig& r) {
                      // 99 characters and a terminator fill the engine's 100 bytes, while the
                      // window's 50 hold at most 49 characters.
                      r.engine.typeSymbol = std::string(99, 'Z');
                      return r.wnd->OnChartMessage(platform::kChartChanged, nullptr);
                  },
                  0, "gettitle|gettype", "XAA"},
        ChartCase{"ScriptWordTheChartTakes",
                  [](Rig& r) {
                      // A result of 1 means the chart has dealt with the word, so the window does
                      // nothing more. In the next row the result is left alone and the window
                      // carries out Symbol itself.
                      r.engine.runResult = 1;
                      return r.wnd->OnScriptCmd("ChartKind Line");
                  },
                  1, "run 7 ChartKind Line", "XAA"},
        ChartCase{"ScriptWordLeftToTheWindow",
                  [](Rig& r) { return r.wnd->OnScriptCmd("Symbol XAB"); }, 1,
                  "run 7 Symbol XAB|gettype|unsub XAA 0|unsub XAA 2|unsub XAA 4|sub XAB 0|"
                  "sub XAB 4|sub XAB 2|removedata 7|settype 7 XAB 2 5|level1 XAB 0xffff|gettitle",
                  "XAB"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ChartWindow, CaptionFollowsTheChartsTitle)
{
    Rig rig;
    rig.engine.title = "XAA  5 Min Candle";
    // Matches the window's symbol, so the message changes the caption and leaves the subscriptions
    // alone.
    rig.engine.typeSymbol = "XAA";
    rig.wnd->OnChartMessage(platform::kChartChanged, nullptr);
    EXPECT_EQ(rig.wnd->windowTitle().toStdString(), "XAA  5 Min Candle");
    EXPECT_STREQ(rig.wnd->GetBaseCaption(), "XAA  5 Min Candle");
}

} // namespace
