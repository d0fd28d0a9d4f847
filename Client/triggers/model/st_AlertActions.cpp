// The check of one alert item and its actions, which the alert engine runs once a pass is
// over: the pop-up, the sound file, the beeps, the speech and the predefined order.
#include "AlertEngine.h"
#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "PerDefOrderSending.h"
#include "Prompts.h"
#include "SoundPlayer.h"
#include "TextHelpers.h"
#include "TonePlayer.h"
#include "WindowHooks.h"
#include "st_Account.h"
#include "st_Alert.h"
#include "st_News.h"
#include "st_OrderEvent.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The phrases that say the item: its symbol, then one per token that says something.
std::vector<std::string> Phrases(const st_Alert& item, const st_AlertEvent& event)
{
    // The condition is walked once as a comma-separated list, the first letter of each token
    // choosing the phrase. A letter without a case adds nothing, so the result can be empty.
    std::vector<std::string> phrases;
    if (item.symbol[0] != '\0')
        phrases.emplace_back(item.symbol);
    char copy[sizeof item.condition];
    // The split writes terminators over the commas, so it works on a copy and leaves the item's
    // condition whole.
    CopyText(copy, sizeof copy, item.condition);
    // token turns null after the last piece. An empty condition still makes one round, with an
    // empty token that matches no case.
    for (char* token = copy; token != nullptr;)
    {
        char* comma = std::strchr(token, ',');
        if (comma != nullptr)
            *comma++ = '\0';
        // rest drops the first letter and value the character after it too: "A>25" gives ">25" and
        // "25". The checks keep a short token from being read past its terminator.
        const std::string rest = token[0] != '\0' ? token + 1 : "";
        const char* value = token[0] != '\0' && token[1] != '\0' ? token + 2 : "";
        switch (token[0])
        {
        case 'A':
            phrases.push_back("Ask " + rest);
            break;
        case 'B':
            phrases.push_back("Bid " + rest);
            break;
        case 'L':
            phrases.push_back("Last " + rest);
            break;
        case 'V':
            phrases.push_back("Volume " + rest);
            break;
        case 'T':
            phrases.push_back("Time " + rest);
            break;
        case 'C':
            phrases.push_back(item.event ? "Canceled " + item.event->Describe() : "Canceled");
            break;
        case 'F':
            // symb may fill its array without a terminator, so strnlen bounds the read.
            phrases.push_back(
                item.event ? std::string("Got Filled on ") +
                                 std::string(item.event->symb,
                                             strnlen(item.event->symb, sizeof item.event->symb))
                           : "Got Filled");
            break;
        case 'N':
            // The headline comes from the event being checked, not from the item; "News " precedes
            // it only when the token is longer than two characters.
            if (event.news != nullptr)
                phrases.push_back(std::string(value[0] != '\0' ? "News " : "") +
                                  event.news->headline);
            break;
        case 'P':
            if (item.plAccount != 0 && GetAccount(item.plAccount) != nullptr)
                phrases.push_back("profit " + rest);
            break;
        case 'a': {
            char spread[2 * sizeof copy];
            phrases.push_back(std::string("Account, ,") + SpreadChars(value, spread));
            break;
        }
        default:
            break;
        }
        token = comma;
    }
    return phrases;
}

} // namespace

std::string AlertSoundPath(const char* file)
{
    // A name starting with a slash is used as it stands; an empty one becomes DefAlert.wav under
    // the system's path 2.
    if (file[0] == '/')
        return file;
    return GetSystem().GetPath(2, file[0] != '\0' ? file : "DefAlert.wav");
}

int st_Alert::Check(st_AlertEvent& context)
{
    // CheckEach tests this flag too, but testing it here spares a disabled item the call to
    // Tokens().
    if (!(flags & kEnable))
        return 0;
    return Check(context, Tokens());
}

namespace {

// Check over tokens, or over their tests with the symbol's record.
template <class Test, class... Found>
int CheckEach(st_Alert& item, st_AlertEvent& context, std::span<const Test> tests, Found... found)
{
    if (!(item.flags & st_Alert::kEnable))
        return 0;
    // A triggered item never reaches the firing code below. With kAutoReset it is evaluated only
    // to see whether its condition has turned false, and is then reset and saved.
    if (item.flags & st_Alert::kTriggered)
    {
        if ((item.flags & st_Alert::kAutoReset) && !item.Evaluate(context, tests, found...))
        {
            item.Reset();
            item.SaveState();
        }
        constexpr int kRepeating = st_Alert::kLoop | st_Alert::kSounding;
        // Both bits are needed, and they are read after a possible reset: kLoop without kSounding
        // gives 0.
        return (item.flags & kRepeating) == kRepeating ? st_Alert::kRepeats : 0;
    }
    if (!item.Evaluate(context, tests, found...))
        return 0;
    // kTriggered stops the next pass from firing again while the condition stays true; kSounding
    // lets a kLoop item answer kRepeats on later passes.
    item.flags |= st_Alert::kTriggered | st_Alert::kSounding;
    item.SaveState();
    // An item that sends orders keeps its firing across a crash: a restart must not send them
    // again.
    if (item.flags & (st_Alert::kOrderAction | st_Alert::kGroupAction))
        GetSystem().CommitCfg();
    return st_Alert::kFired;
}

} // namespace

int st_Alert::Check(st_AlertEvent& context, std::span<const AlertToken> tokens)
{
    return CheckEach(*this, context, tokens);
}

int st_Alert::Check(st_AlertEvent& context, std::span<const AlertTest> tests, CSymbolData* found)
{
    // found travels as a parameter pack, so one CheckEach serves both this call and the one over
    // tokens, which passes none.
    return CheckEach(*this, context, tests, found);
}

void st_Alert::ShowPopup() const
{
    if (flags & kShowWindow)
        GetTriggerHooks().ShowAlertPopup(*this);
}

void st_Alert::PlaySound(const st_AlertEvent& context) const
{
    // A sound still playing is not cut: this one is skipped.
    platform::SoundPlayer& player = platform::GetSoundPlayer();
    if ((flags & kSound) && !player.IsPlaying())
    {
        const std::string path = AlertSoundPath(soundFile);
        // An unreadable file is reported to the engine instead of played; the beeps and the speech
        // below do not depend on it.
        if (platform::CanReadSound(path))
            player.Play(path);
        else if (AlertEngine* engine = AlertEngine::Get())
            engine->NoteUnplayable(path);
    }
    if (flags & kBeep)
        platform::GetTonePlayer().Play({{1200, 200}, {600, 200}, {900, 100}});
    if (flags & kSpeak)
        Speak(context);
}

void st_Alert::Speak(const st_AlertEvent& context) const
{
    if (AlertEngine* engine = AlertEngine::Get())
        engine->SpeakPhrases(Phrases(*this, context));
}

void st_Alert::RunOrder() const
{
    CPerDefOrderManager* orders = CPerDefOrderManager::GetInstance();
    if (orders == nullptr)
        return;
    // actionId holds an order's id or a group's id depending on the flag. With both flags set only
    // the order is sent.
    if (flags & kOrderAction)
    {
        // A deleted predefined order sends nothing.
        if (st_PerDefOrder* order = orders->GetOrder(actionId))
            SendPerDefOrder(*orders, *order);
    }
    else if (flags & kGroupAction)
    {
        // The group is looked up at the moment of running; an id that finds none runs nothing.
        if (st_PerDefOrderGroup* group = orders->GetGroup(actionId))
            group->Execute();
    }
}
