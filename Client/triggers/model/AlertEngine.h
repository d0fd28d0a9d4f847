#pragma once
// The alert engine: the evaluator that the alert windows install in the alert manager. A
// check pass only decides: it checks the items the event concerns, saves the state of those
// that fired or re-armed, deletes the fired items with auto delete and re-arms the feeds. The
// actions of the fired items (pop-up, sound, beeps, speech, orders) run afterwards, from a
// posted call, on copies of the items and their events, so that no dialog, nested event loop
// or new item runs inside the walk or the packet handler that asked for the pass. A pass
// asked for during another waits its turn. One engine at a time (Get); GUI thread.

#include "CAlertManager.h"
#include "st_OrderEvent.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct st_News;

// A price as the alert pop-up and the firing log line show it: at least two decimals, more
// (up to six) when the price has them, so 94.7 reads 94.70 as in the quote windows.
std::string AlertPriceText(double price);
// The log line of a firing: the item, its symbol, its readable condition and the quote it
// fired on.
std::string AlertFiringText(const st_Alert& item);
// "P/L of <account>: <net P/L>" of the P/L an item's "P" token compared; "" when none did.
std::string AlertPLText(const st_Alert& item);

// The file a sound action plays: a name without a folder lives in the program folder, and an
// empty name is the default alert sound there.
std::string AlertSoundPath(const char* file);

// What the engine needs of the GUI thread's event loop. The alert windows give Qt's; tests
// run the calls themselves.
class AlertLoop
{
public:
    virtual ~AlertLoop() = default;
    // Runs call once the current event has been handled.
    virtual void Post(std::function<void()> call) = 0;
    // Calls poll every short while until it returns false.
    virtual void Poll(std::function<bool()> poll) = 0;
};

class AlertEngine : public AlertEvaluator
{
public:
    // The longest the general voice is held for alert speech.
    static constexpr std::uint64_t kVoiceHoldMs = 30000;

    // The actions of one item copy: kFired runs them all, kRepeats the sounds only.
    using Actions =
        std::function<void(const st_Alert& item, const st_AlertEvent& event, int result)>;

    explicit AlertEngine(AlertLoop& loop);
    ~AlertEngine() override;
    AlertEngine(const AlertEngine&) = delete;
    AlertEngine& operator=(const AlertEngine&) = delete;

    // The engine alive, or null.
    static AlertEngine* Get();

    // A pass over the items of the kind (st_AlertEvent's; data: the st_OrderEvent or st_News
    // of the event). A timer pass first re-arms when the quote link changed since the last
    // arming (the quote manager comes after the alerts are loaded).
    void CheckAll(CAlertManager& manager, int kind, void* data) override;
    // Subscribes what the armed items newly need, releases what none needs any more, and
    // listens to the order events while an armed item watches fills, cancels or orders.
    void Arm(CAlertManager& manager) override;
    // Silences every item, the sound playing and the alert voice; repeats not run yet are
    // dropped.
    void TurnOffSound(CAlertManager& manager) override;

    // Runs the actions of the items fired so far, in the order they fired.
    void RunActions();
    // Puts actions in place of the items' own (ShowPopup, PlaySound, RunOrder); null restores
    // them.
    void SetActions(Actions actions);

    // Speech for an alert: the general voice pauses, the alert voice drops what it still
    // says and queues the phrases, and the general voice resumes once the alert voice is
    // done, or kVoiceHoldMs after the last alert speech began. Nothing without an alert
    // voice.
    void SpeakPhrases(const std::vector<std::string>& phrases);
    // Logs once per path that a sound file cannot be played.
    void NoteUnplayable(const std::string& path);

    // The listener on the order-event channel: a pass of kind st_AlertEvent::kOrderEvent.
    static int AlertOrderEventListener(int channel, void* context, void* data, int argument);

private:
    struct Pass
    {
        int kind = 0;
        std::optional<st_OrderEvent> event;
        std::shared_ptr<const st_News> news;
    };
    struct Fired
    {
        st_Alert item;
        int result = 0;
        Pass pass;
    };

    static Pass Capture(int kind, void* data);
    static st_AlertEvent EventOf(const Pass& pass);
    void RunPass(CAlertManager& manager, const Pass& pass);
    // The manager's items in map order, laid out for the pass: for each a row, and in
    // m_words a copy of its condition as it lies in the item, followed by the ranges of its
    // level 1 price tokens when it has only those; its symbol is one of m_symbols, each kept
    // once for all its items. Every token's test is kept as well, for the items the pass
    // evaluates in full. Made again once the map has changed, or after a pass met an item
    // whose texts no longer are the copies. Each symbol is looked up once, again once the
    // symbol store has changed.
    struct PassRow
    {
        st_Alert* item;
        std::uint32_t symbol; // in m_symbols; 0: no symbol
        std::uint8_t bytes;   // the condition copy: the text and its end
        std::uint8_t prices;  // the price ranges after the copy; 0: none, evaluated in full
        std::uint16_t fields; // two bits a price range: the level 1 price it reads
    };
    // A symbol field's copy as words, the bytes a look-up reads (and its end) masked, and
    // the symbol's record or null.
    struct alignas(64) PassSymbol
    {
        std::uint64_t text[3] = {};
        std::uint64_t mask[3] = {};
        CSymbolData* quote = nullptr;
    };
    // Where a row's tests lie in m_tests, and its map key.
    struct RowTests
    {
        std::uint32_t at;
        std::uint16_t count;
        int key;
    };
    void Store(CAlertManager& manager);
    bool WatchVoice();

    AlertLoop& m_loop;
    Actions m_actions;
    std::deque<Pass> m_passes; // asked for during a pass
    bool m_inPass = false;
    std::deque<Fired> m_fired;
    bool m_actionsPosted = false;
    bool m_runningActions = false;
    bool m_listening = false;
    bool m_holdingVoice = false;
    std::uint64_t m_voiceDeadline = 0;
    std::set<std::string> m_unplayable;
    std::vector<PassRow> m_rows;
    std::vector<RowTests> m_rowTests; // the same order
    std::vector<std::uint64_t> m_words;
    std::vector<PassSymbol> m_symbols;
    std::vector<std::string> m_symbolNames; // the same order
    std::vector<AlertToken> m_tokens;       // their values view m_texts
    std::vector<char> m_texts;
    std::vector<AlertTest> m_tests; // one per token
    const CAlertManager* m_itemsOf = nullptr;
    std::uint64_t m_itemsChanges = 0;
    bool m_storeStale = false;
    std::uint64_t m_symbolChanges = 0;
    bool m_symbolsRead = false;
    // Cleared when the engine goes: a posted call of a dead engine does nothing.
    std::shared_ptr<AlertEngine*> m_self;
};
