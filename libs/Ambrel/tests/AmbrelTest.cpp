// The bridge library through its exports, against the vendor's stand-in.

#include "AmbrelFixture.h"

#include <QObject>

namespace {

using namespace ambrel_test;

constexpr std::int32_t kNoInterface = vendorsim::kNoInterface;
constexpr std::int32_t kFail = vendorsim::kFail;

// ---- Commands ---------------------------------------------------------------------------

struct Step
{
    std::string command;
    int result;
};

// A session of commands run in order against a freshly loaded library, so no row depends on what
// another left behind.
struct CommandRow
{
    const char* name;
    std::vector<Step> steps;
    // What the stand-in received, and what the callback received after a symbol event.
    std::vector<std::string> records;
    std::vector<Callback> callbacks;
};

class Commands : public BridgeFixture, public ::testing::WithParamInterface<CommandRow>
{
};

TEST_P(Commands, AnswerAndReachTheVendorAsTheyShould)
{
    const CommandRow& row = GetParam();
    StartSim();
    for (const Step& step : row.steps)
        EXPECT_EQ(Run(step.command), step.result) << step.command;
    // Polls for up to ten seconds, because a record such as "close" may appear only after the
    // command has returned. The lists must match exactly, so an extra record fails too.
    EXPECT_TRUE(RecordsAre(row.records)) << ::testing::PrintToString(sim->Records());

    sim->Fire(1, std::string("IBM"));
    // Only rows that expect callbacks need the event loop to run. Waiting for the count and then
    // comparing whole lists also catches a surplus callback that has already arrived.
    if (!row.callbacks.empty())
    {
        EXPECT_TRUE(
            RunUntil([&] { return Received::Get().Calls().size() >= row.callbacks.size(); }));
    }
    EXPECT_EQ(Received::Get().Calls(), row.callbacks);
}

// Holds the address of RecordCallback as decimal text. The function lives in the test program, not
// in the bridge, so the address stays good when the library is unloaded and loaded again.
const std::string kCallback = SetCallbackCommand();
// With "Symbol " (7 characters) before it the command is 1200 characters long. Cut at 999, it
// leaves 992 letters, which is the length the table expects.
const std::string kLongSymbol(1193, 'A');

// In the first row "SetCB 0,77" answers 1, yet the event still carries kContext and not 77:
// address zero leaves both stored values alone. Among the bad operands, 99999999999999999999 is
// there because it exceeds the greatest 64-bit value, 18446744073709551615. Symbol answers 0 both
// when it was sent and when it was not, so only the records tell those cases apart.
INSTANTIATE_TEST_SUITE_P(
    Table, Commands,
    ::testing::Values(
        CommandRow{"AddressZeroKeepsTheEarlierCallbackAndContext",
                   {{kCallback, 1}, {"SetCB 0,77", 1}, {"Connect ACC1", 1}},
                   Connected({"Call 19 ACC1"}),
                   {{"Symbol IBM", kContext}}},
        CommandRow{"SixtyFourBitAddressAndContextArriveWhole",
                   {{SetCallbackCommand(0xFFFFFFFFFFFFFFFFull), 1}, {"Connect ACC1", 1}},
                   Connected({"Call 19 ACC1"}),
                   {{"Symbol IBM", 0xFFFFFFFFFFFFFFFFull}}},
        CommandRow{"BadCallbackOperandsChangeNothing",
                   {{kCallback, 1},
                    {"SetCB", 0},
                    {"SetCB 5", 0},
                    {"SetCB 5,", 0},
                    {"SetCB ,5", 0},
                    {"SetCB 5,6x", 0},
                    {"SetCB 99999999999999999999,1", 0},
                    {"Connect ACC1", 1}},
                   Connected({"Call 19 ACC1"}),
                   {{"Symbol IBM", kContext}}},
        CommandRow{"ConnectTwicePassesTheAccountOnce",
                   {{"Connect ACC1", 1}, {"Connect ACC2", 0}},
                   Connected({"Call 19 ACC1"}),
                   {}},
        CommandRow{"MissingOperandsDoNothing",
                   {{"Connect", 0}, {"Connect   ", 0}, {"Symbol", 0}, {"", 0}},
                   {},
                   {}},
        CommandRow{"SymbolBeforeConnectSendsNothing", {{"Symbol IBM", 0}}, {}, {}},
        CommandRow{"OnlyTheFirstOperandWordCounts",
                   {{"Connect ACC1 ACC2", 1}, {"Symbol  MSFT  IBM", 0}},
                   Connected({"Call 19 ACC1", "Call 7 MSFT"}),
                   {}},
        CommandRow{"CommandWordsAreCaseSensitive",
                   {{"connect A", 0},
                    {"Connect ACC1", 1},
                    {"symbol IBM", 0},
                    {"disconnect", 0},
                    {"DisConnect", 1}},
                   Connected({"Call 19 ACC1", "Unadvise 1", "close"}),
                   {}},
        CommandRow{"DisConnectClosesOnlyAnOpenConnection",
                   {{"DisConnect", 0}, {"Connect ACC1", 1}, {"DisConnect", 1}, {"DisConnect", 0}},
                   Connected({"Call 19 ACC1", "Unadvise 1", "close"}),
                   {}},
        CommandRow{"LongCommandsAreCutAt999Characters",
                   {{"Connect ACC1", 1}, {"Symbol " + kLongSymbol, 0}},
                   Connected({"Call 19 ACC1", "Call 7 " + kLongSymbol.substr(0, 992)}),
                   {}},
        CommandRow{"UnknownWordsDoNothing",
                   {{"Connect ACC1", 1}, {"Hello IBM", 0}, {"L1Quotes IBM", 0}},
                   Connected({"Call 19 ACC1"}),
                   {}}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- Connecting -------------------------------------------------------------------------

TEST_F(BridgeFixture, ConnectWithoutTheVendorKeepsNothingAndTriesAgainLater)
{
    // The callback can be set with no vendor running. The three zeros after it show that the
    // failed Connect left no half-open connection: a DisConnect that had something to close would
    // answer 1.
    EXPECT_EQ(Run(kCallback), 1);
    EXPECT_EQ(Run("Connect ACC1"), 0);
    EXPECT_EQ(Run("Symbol IBM"), 0);
    EXPECT_EQ(Run("DisConnect"), 0);

    StartSim();
    EXPECT_EQ(Run("Connect ACC1"), 1);
    EXPECT_TRUE(RecordsAre(Connected({"Call 19 ACC1"})));
    EXPECT_EQ(Run("Symbol IBM"), 0);
    // No polling is needed here: the command waits for the vendor's answer, so the call has been
    // received by the time Run returns.
    EXPECT_EQ(sim->Records().back(), "Call 7 IBM");
}

// How the vendor behaves, and what Connect and Symbol must answer as a result. Symbol gives -1 for
// a failure and 0 for success, while Connect gives 0 for a failure and 1 for success.
struct VendorRow
{
    const char* name;
    bool refuseHooks;
    std::int32_t methodResult; // of the account and symbol methods
    int connectResult;
    int symbolResult;
    std::vector<std::string> records;
};

class VendorAnswers : public BridgeFixture, public ::testing::WithParamInterface<VendorRow>
{
};

// A vendor that refuses the hooks interface or fails its methods keeps the connection: its
// events still arrive, and the failures come back as results.
TEST_P(VendorAnswers, GiveResultsAndKeepTheConnection)
{
    const VendorRow& row = GetParam();
    StartSim();
    sim->RefuseHooks(row.refuseHooks);
    // Both results are set before connecting because Connect itself makes the account call.
    sim->SetResult(vendorsim::kAccountSlot, row.methodResult);
    sim->SetResult(vendorsim::kSymbolSlot, row.methodResult);
    EXPECT_EQ(Run(kCallback), 1);
    EXPECT_EQ(Run("Connect ACC1"), row.connectResult);
    EXPECT_EQ(Run("Symbol IBM"), row.symbolResult);
    // In two of the rows the first Connect answered 0 as well, so this value alone proves little
    // there. The proof is the DisConnect below answering 1 and the records holding a single
    // "connect".
    EXPECT_EQ(Run("Connect ACC1"), 0) << "still connected";

    // The callback was set before Connect, and the sink is advised in every row, so the event must
    // arrive even where Connect answered 0.
    sim->Fire(1, std::string("DELL"));
    EXPECT_TRUE(RunUntil([] { return !Received::Get().Calls().empty(); }));
    EXPECT_EQ(Received::Get().Calls(), std::vector<Callback>({{"Symbol DELL", kContext}}));
    EXPECT_EQ(Run("DisConnect"), 1);
    EXPECT_TRUE(RecordsAre(row.records)) << ::testing::PrintToString(sim->Records());
}

// Without the hooks interface there is nothing to call, so that row records neither "Call 19" nor
// "Call 7". Advise is still made, which is why "Unadvise 1" follows in it too.
INSTANTIATE_TEST_SUITE_P(
    Table, VendorAnswers,
    ::testing::Values(VendorRow{"Accepting", false, vendorsim::kOk, 1, 0,
                                Connected({"Call 19 ACC1", "Call 7 IBM", "Unadvise 1", "close"})},
                      VendorRow{"RefusingTheHooksInterface", true, vendorsim::kOk, 0, -1,
                                Connected({"Unadvise 1", "close"})},
                      VendorRow{"FailingItsMethods", false, kFail, 0, -1,
                                Connected({"Call 19 ACC1", "Call 7 IBM", "Unadvise 1", "close"})}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- Events -----------------------------------------------------------------------------

struct EventRow
{
    const char* name;
    std::int32_t dispid;
    bool isText;
    std::string text;
    std::int32_t number;
    // Left empty for events the bridge swallows; the test then expects the marker alone.
    std::vector<std::string> texts; // what the callback receives
};

class Events : public BridgeFixture, public ::testing::WithParamInterface<EventRow>
{
};

// Fires the row's event and then a marker, and compares everything the callback received. The
// marker gives a definite point at which to check that an event produced nothing, without waiting
// out a time limit.
TEST_P(Events, BecomeCallbackTextsWithTheStoredContext)
{
    const EventRow& row = GetParam();
    StartSim();
    Run(kCallback);
    ASSERT_EQ(Run("Connect ACC1"), 1);
    // The type of the second argument selects text or number on the wire, independently of the
    // DISPID. That is how a row can send a number where a text is usual.
    if (row.isText)
        sim->Fire(row.dispid, row.text);
    else
        sim->Fire(row.dispid, row.number);
    // Events keep their order: once the marker is there, the event before it was handled.
    sim->Fire(1, std::string("END"));
    ASSERT_TRUE(RunUntil([] {
        const auto calls = Received::Get().Calls();
        return !calls.empty() && calls.back().text == "Symbol END";
    }));

    std::vector<Callback> expected;
    for (const std::string& text : row.texts)
        expected.push_back({text, kContext});
    expected.push_back({"Symbol END", kContext});
    EXPECT_EQ(Received::Get().Calls(), expected);
    for (const Callback& call : Received::Get().Calls())
    {
        // This test connected on its own thread, so each callback must run there, and from the
        // event loop rather than within a command.
        EXPECT_EQ(call.thread, QThread::currentThread());
        EXPECT_FALSE(call.insideCommand);
    }
}

// The limits count the leading word. "Symbol " takes 7 of 99 characters and leaves 92; "L1Quotes "
// and "PutOrder " take 9 of 999 and leave 990. DISPIDs 3, 4 and 12 give no callback, the same as
// the unknown 99.
INSTANTIATE_TEST_SUITE_P(
    Table, Events,
    ::testing::Values(EventRow{"SymbolChanged", 1, true, "IBM", 0, {"Symbol IBM"}},
                      EventRow{
                          "QuoteChanged", 2, true, "IBM 10.5 10.6", 0, {"L1Quotes IBM 10.5 10.6"}},
                      EventRow{"PlaceOrder", 5, true, "BUY IBM 100", 0, {"PutOrder BUY IBM 100"}},
                      EventRow{"BarsChanged", 3, false, "", 7, {}},
                      EventRow{"BarsReceived", 4, false, "", 7, {}},
                      EventRow{"TimeSalesChanged", 12, false, "", 7, {}},
                      EventRow{"UnknownDispid", 99, true, "IBM", 0, {}},
                      EventRow{"NumberForATextIsItsDecimalText", 1, false, "", -42, {"Symbol -42"}},
                      EventRow{"SymbolTextIsCutAt99Characters",
                               1,
                               true,
                               std::string(200, 'S'),
                               0,
                               {"Symbol " + std::string(92, 'S')}},
                      EventRow{"QuoteTextIsCutAt999Characters",
                               2,
                               true,
                               std::string(2000, 'Q'),
                               0,
                               {"L1Quotes " + std::string(990, 'Q')}},
                      EventRow{"OrderTextIsCutAt999Characters",
                               5,
                               true,
                               std::string(2000, 'O'),
                               0,
                               {"PutOrder " + std::string(990, 'O')}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(BridgeFixture, EventsWithoutACallbackAreDropped)
{
    StartSim();
    ASSERT_EQ(Run("Connect ACC1"), 1);
    sim->Fire(1, std::string("IBM"));
    sim->Fire(5, std::string("BUY IBM 100"));
    // The command's wait reads both events (they were sent before its answer); the posted
    // delivery hands them to the sink, which has no callback to call.
    EXPECT_EQ(Run("Symbol X"), 0);
    // Delivers what is already posted while there is still no callback. If this came after the
    // SetCB below, the two old events would reach the new callback and the final comparison would
    // fail.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Run(kCallback), 1);
    sim->Fire(1, std::string("MSFT"));
    ASSERT_TRUE(RunUntil([] { return !Received::Get().Calls().empty(); }));
    // Comparing the whole list shows that the dropped events were not kept and replayed once a
    // callback existed.
    EXPECT_EQ(Received::Get().Calls(), std::vector<Callback>({{"Symbol MSFT", kContext}}));
}

// Events that arrive while a command waits for the vendor's answer are handed over by the
// event loop after the command, not from inside it.
TEST_F(BridgeFixture, EventsReadDuringACommandWaitForTheEventLoop)
{
    StartSim();
    Run(kCallback);
    ASSERT_EQ(Run("Connect ACC1"), 1);
    sim->Fire(1, std::string("IBM"));
    sim->Fire(2, std::string("IBM 1 2"));
    // Sending a command makes the bridge read its socket while it waits, and both events lie there
    // ahead of the answer.
    EXPECT_EQ(Run("Symbol MSFT"), 0);
    // The event loop has not run since the command, so a callback recorded by now would have come
    // from inside it.
    EXPECT_TRUE(Received::Get().Calls().empty());
    ASSERT_TRUE(RunUntil([] { return Received::Get().Calls().size() == 2; }));
    const auto calls = Received::Get().Calls();
    EXPECT_EQ(calls,
              std::vector<Callback>({{"Symbol IBM", kContext}, {"L1Quotes IBM 1 2", kContext}}));
    EXPECT_FALSE(calls[0].insideCommand || calls[1].insideCommand);
}

// Connects from a worker thread while the test's own thread only polls the recorded calls. The
// callbacks must run on the worker, whose event loop delivers them.
TEST_F(BridgeFixture, EventsArriveOnTheThreadThatConnected)
{
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "work handed to a Qt thread: Qt's own locks are hidden from ThreadSanitizer";
#endif
    StartSim();
    Run(kCallback);
    QThread worker;
    worker.start();
    // Exists only to give invokeMethod a target living on the worker; moving it there makes the
    // queued calls run on that thread.
    QObject onWorker;
    onWorker.moveToThread(&worker);
    // The blocking connection returns only after the lambda has finished, so capturing the local
    // result by reference is sound. It must not be used from the worker itself, which would wait
    // for itself forever. The starting value -2 is none of the answers expected here, so a call
    // that never ran shows up.
    auto runThere = [&](const char* command) {
        int result = -2;
        QMetaObject::invokeMethod(
            &onWorker, [&] { result = runCmd(command); }, Qt::BlockingQueuedConnection);
        return result;
    };
    ASSERT_EQ(runThere("Connect ACC1"), 1);
    sim->Fire(1, std::string("IBM"));
    sim->Fire(2, std::string("IBM 1 2"));
    ASSERT_TRUE(RunUntil([] { return Received::Get().Calls().size() == 2; }));
    for (const Callback& call : Received::Get().Calls())
        EXPECT_EQ(call.thread, &worker) << call;
    // Disconnecting has to come before quit(), while the connecting thread still has an event loop
    // to run the command.
    EXPECT_EQ(runThere("DisConnect"), 1);
    worker.quit();
    // A QThread must not be destroyed while it runs. After this wait both locals can go, onWorker
    // first because it was declared last.
    worker.wait();
}

// ---- The connection's end ---------------------------------------------------------------

struct EndRow
{
    const char* name;
    // Makes the connection end, either by the vendor leaving or by bytes that the bridge must
    // refuse.
    std::function<void(vendorsim::VendorSim&)> end;
};

class VendorEnd : public BridgeFixture, public ::testing::WithParamInterface<EndRow>
{
};

// The vendor ending the connection releases the sink and the hooks once; the bridge is then
// disconnected and connects again when told.
TEST_P(VendorEnd, DisconnectsTheBridgeWhichConnectsAgain)
{
    StartSim();
    Run(kCallback);
    ASSERT_EQ(Run("Connect ACC1"), 1);
    GetParam().end(*sim);
    ASSERT_TRUE(RunUntil([&] { return sim->Connections() == 0; }));
    // Without a connection the symbol goes nowhere and is no failure.
    ASSERT_TRUE(RunUntil([&] { return Run("Symbol IBM") == 0; }));
    // The answer 0 shows that the bridge already counts itself as disconnected, so there is
    // nothing left to close.
    EXPECT_EQ(Run("DisConnect"), 0);

    StartSim();
    EXPECT_EQ(Run("Connect ACC2"), 1);
    EXPECT_TRUE(RecordsAre(Connected({"Call 19 ACC2"})));
    // SetCB is not repeated after the reconnect, so this callback also shows that the stored
    // address outlives the lost connection.
    sim->Fire(1, std::string("IBM"));
    EXPECT_TRUE(RunUntil([] { return Received::Get().Calls().size() == 1; }));
    EXPECT_EQ(Run("DisConnect"), 1);
}

std::string OverlongMessage()
{
    // A length one past what the protocol allows, and the bytes to go with it.
    const std::uint32_t size = vendorsim::kMaxBody + 1;
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(size >> (8 * i)));
    // The body is sent in full, so the message is refused for its length and not for missing
    // bytes.
    bytes += std::string(size, '\x82');
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Table, VendorEnd,
    ::testing::Values(EndRow{"Quitting", [](vendorsim::VendorSim& sim) { sim.Quit(); }},
                      EndRow{"SendingAnOverlongMessage",
                             [](vendorsim::VendorSim& sim) { sim.SendRaw(OverlongMessage()); }},
                      EndRow{"SendingAMalformedMessage",
                             [](vendorsim::VendorSim& sim) {
                                 // The explicit size 6 is needed because the literal contains zero
                                 // bytes. It announces a two-byte body, an event kind and one
                                 // byte, where a DISPID needs four.
                                 sim.SendRaw(std::string("\x02\0\0\0\x82\x01", 6));
                             }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(BridgeFixture, UnloadingWithoutDisConnectClosesTheConnection)
{
    StartSim();
    Run(kCallback);
    ASSERT_EQ(Run("Connect ACC1"), 1);
    sim->Fire(1, std::string("IBM")); // left unread: unloading drops it
    Unload();
    // RTLD_NOLOAD yields a handle only if the library is still resident, so null proves that
    // dlclose really unmapped it.
    EXPECT_EQ(dlopen(AMBREL_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library stays";
    EXPECT_TRUE(RecordsAre(Connected({"Call 19 ACC1", "Unadvise 1", "close"})));
    // Gives anything still queued a chance to run. A delivery left behind by the bridge would now
    // call into unmapped code.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Received::Get().Calls().empty());
}

TEST_F(BridgeFixture, ComServerExportsHaveNoClassesToOffer)
{
    using GetClassObjectFn = std::int32_t (*)(const void*, const void*, void**);
    using NoArgumentFn = std::int32_t (*)();
    auto getClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(library, "DllGetClassObject"));
    auto canUnloadNow = reinterpret_cast<NoArgumentFn>(dlsym(library, "DllCanUnloadNow"));
    auto registerServer = reinterpret_cast<NoArgumentFn>(dlsym(library, "DllRegisterServer"));
    ASSERT_TRUE(getClassObject && canUnloadNow && registerServer);

    const unsigned char id[16] = {};
    // Starts as a non-null pointer, so the null found afterwards must have been written by the
    // call.
    void* object = &object;
    EXPECT_EQ(getClassObject(id, id, &object), static_cast<std::int32_t>(0x80040111));
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(canUnloadNow(), 0);
    EXPECT_EQ(registerServer(), 0);
    // Nothing but the four entry points is exported.
    EXPECT_EQ(dlsym(library, "_ZN10CAmbrelApp6RunCmdEPKc"), nullptr);
}

} // namespace
