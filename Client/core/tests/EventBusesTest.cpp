#include "EventBuses.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_calls;

int Record(int channel, void* context, void*, int argument)
{
    g_calls += std::to_string(channel) + ":" + *static_cast<std::string*>(context) + ":" +
               std::to_string(argument) + " ";
    return 0;
}

int Other(int, void* context, void*, int)
{
    g_calls += "other:" + *static_cast<std::string*>(context) + " ";
    return 0;
}

class EventBusTest : public ::testing::Test
{
protected:
    void SetUp() override { g_calls.clear(); }
    void TearDown() override
    {
        for (std::string* context : {&a, &b})
        {
            for (int channel = 0; channel < kEventChannelCount; ++channel)
            {
                RemoveEventListener(channel, context, Record);
                RemoveEventListener(channel, context, Other);
            }
        }
    }
    std::string a = "A";
    std::string b = "B";
};

} // namespace

TEST_F(EventBusTest, CallsListenersNewestFirstOncePerRegistration)
{
    EXPECT_EQ(FireEvent(EvOrder, nullptr, 1), 1);
    EXPECT_EQ(HasEventListener(EvOrder), 0);
    AddEventListener(EvOrder, &a, Record);
    AddEventListener(EvOrder, &b, Record);
    AddEventListener(EvOrder, &b, Record);
    EXPECT_EQ(HasEventListener(EvOrder), 1);
    EXPECT_EQ(HasEventListener(EvTrade), 0);
    FireEvent(EvOrder, nullptr, 7);
    EXPECT_EQ(g_calls, "2:B:7 2:B:7 2:A:7 ");

    g_calls.clear();
    RemoveEventListener(EvOrder, &b, Record);
    FireEvent(EvOrder, nullptr, 8);
    EXPECT_EQ(g_calls, "2:A:8 ");
}

TEST_F(EventBusTest, RemovesOnlyTheExactPair)
{
    AddEventListener(EvTrade, &a, Record);
    AddEventListener(EvTrade, &a, Other);
    AddEventListener(EvTrade, &b, Record);
    RemoveEventListener(EvTrade, &a, Record);
    RemoveEventListener(EvTrade, &a, Record);
    FireEvent(EvTrade, nullptr, 0);
    EXPECT_EQ(g_calls, "3:B:0 other:A ");
}

TEST_F(EventBusTest, RefusesChannelsOutsideTheTable)
{
    for (int channel : {25, 100, -1})
    {
        EXPECT_EQ(AddEventListener(channel, &a, Record), 0);
        EXPECT_EQ(RemoveEventListener(channel, &a, Record), 0);
        EXPECT_EQ(FireEvent(channel, nullptr, 0), 0);
        EXPECT_EQ(HasEventListener(channel), 0);
    }
    EXPECT_EQ(g_calls, "");
}

namespace {

std::string* g_victim;

int RemovesItselfAndAnother(int channel, void* context, void*, int)
{
    g_calls += "self:" + *static_cast<std::string*>(context) + " ";
    RemoveEventListener(channel, context, RemovesItselfAndAnother);
    RemoveEventListener(channel, g_victim, Record);
    // A listener added now is first called by the next fire.
    AddEventListener(channel, g_victim, Other);
    return 0;
}

int FiresAgain(int channel, void*, void*, int argument)
{
    if (argument == 0)
        FireEvent(channel, nullptr, 1);
    return 0;
}

} // namespace

// Windows close during fires: a listener that unregisters itself or another one during a
// fire must not leave the walk on a freed node (ASan checks this).
TEST_F(EventBusTest, ListenersMayUnregisterDuringAFire)
{
    g_victim = &b;
    AddEventListener(EvOrderEvent, &b, Record);
    AddEventListener(EvOrderEvent, &a, RemovesItselfAndAnother);
    AddEventListener(EvOrderEvent, &a, FiresAgain);
    FireEvent(EvOrderEvent, nullptr, 0);
    // The nested fire (from FiresAgain) ran the remover; the outer walk then skipped what it
    // removed, and did not reach the listener it added.
    EXPECT_EQ(g_calls, "self:A ");
    g_calls.clear();
    FireEvent(EvOrderEvent, nullptr, 1);
    EXPECT_EQ(g_calls, "other:B ");
    RemoveEventListener(EvOrderEvent, &a, FiresAgain);
}

namespace {

int AddsAndFiresAgain(int channel, void* context, void*, int argument)
{
    if (argument == 0)
    {
        AddEventListener(channel, g_victim, Record);
        FireEvent(channel, context, 1);
    }
    return 0;
}

} // namespace

// A fire inside a fire walks the registrations as they are then, with those added meanwhile;
// the outer fire goes on with the ones it started with.
TEST_F(EventBusTest, AFireInsideAFireSeesListenersAddedBeforeIt)
{
    g_victim = &b;
    AddEventListener(EvPosition, &a, Record);
    AddEventListener(EvPosition, &a, AddsAndFiresAgain);
    FireEvent(EvPosition, nullptr, 0);
    EXPECT_EQ(g_calls, "18:B:1 18:A:1 18:A:0 ");
    RemoveEventListener(EvPosition, &a, AddsAndFiresAgain);
}

namespace {

std::string g_market;

int OnLv1(void* context, CSymbolData* symbol, int mask)
{
    g_market += "lv1:" + *static_cast<std::string*>(context) + ":" +
                std::to_string(symbol == nullptr) + ":" + std::to_string(mask) + " ";
    return 0;
}

int OnExe(void*, CSymbolData*, std::uint8_t type, std::uint8_t flags, double price, int shares,
          int time)
{
    g_market += "exe:" + std::to_string(type) + "," + std::to_string(flags) + "," +
                std::to_string(price) + "," + std::to_string(shares) + "," + std::to_string(time) +
                " ";
    return 0;
}

} // namespace

TEST_F(EventBusTest, MarketBusesPassTheirOwnArguments)
{
    g_market.clear();
    AddLv1Listener(&a, OnLv1);
    AddEcnExeListener(&a, OnExe);
    FireLv1(nullptr, 0x12);
    FireEcnExe(nullptr, 3, 1, 10.5, 200, 93000);
    RemoveLv1Listener(&a, OnLv1);
    RemoveEcnExeListener(&a, OnExe);
    FireLv1(nullptr, 0x12);
    EXPECT_EQ(g_market, "lv1:A:1:18 exe:3,1,10.500000,200,93000 ");
}

namespace {

int g_lv1Calls = 0;

int CountsAndLeaves(void* context, CSymbolData*, int)
{
    ++g_lv1Calls;
    RemoveLv1Listener(context, CountsAndLeaves);
    return 0;
}

int LeavesChannel(int channel, void* context, void*, int)
{
    g_calls += "leaves ";
    RemoveEventListener(channel, context, LeavesChannel);
    return 0;
}

} // namespace

// A bus emptied inside a fire answers as empty afterwards, and one registered again is called
// again: the fires and questions that skip quiet buses follow every way a bus empties.
TEST_F(EventBusTest, BusesEmptiedDuringAFireAreQuietUntilRegisteredAgain)
{
    g_lv1Calls = 0;
    AddLv1Listener(&a, CountsAndLeaves);
    FireLv1(nullptr, 1);
    FireLv1(nullptr, 1);
    EXPECT_EQ(g_lv1Calls, 1);
    AddLv1Listener(&a, CountsAndLeaves);
    FireLv1(nullptr, 1);
    EXPECT_EQ(g_lv1Calls, 2);

    AddEventListener(EvImbalance, &a, LeavesChannel);
    EXPECT_EQ(HasEventListener(EvImbalance), 1);
    FireEvent(EvImbalance, nullptr, 0);
    EXPECT_EQ(HasEventListener(EvImbalance), 0);
    FireEvent(EvImbalance, nullptr, 0);
    AddEventListener(EvImbalance, &b, Record);
    EXPECT_EQ(HasEventListener(EvImbalance), 1);
    FireEvent(EvImbalance, nullptr, 5);
    EXPECT_EQ(g_calls, "leaves 16:B:5 ");
}

namespace {

std::string* g_lv1Victim;

// Removes itself and the victim on a fire with mask 2; records every call.
int RemovesOnMaskTwo(void* context, CSymbolData*, int mask)
{
    g_market += "remover:" + std::to_string(mask) + " ";
    if (mask == 2)
    {
        RemoveLv1Listener(context, RemovesOnMaskTwo);
        RemoveLv1Listener(g_lv1Victim, OnLv1);
    }
    return 0;
}

} // namespace

// Removals made while a fire walks a copy that was already current (the steady state) silence
// the rest of that walk and are gone once it ends, down to an empty, quiet bus.
TEST_F(EventBusTest, ListenersRemovedInASteadyFireAreGoneAfterIt)
{
    g_market.clear();
    g_lv1Victim = &b;
    AddLv1Listener(&b, OnLv1);
    AddLv1Listener(&a, RemovesOnMaskTwo);
    FireLv1(nullptr, 1); // makes the copy
    FireLv1(nullptr, 1);
    FireLv1(nullptr, 2); // the newest (the remover) first: the victim is not called
    FireLv1(nullptr, 3);
    EXPECT_EQ(g_market, "remover:1 lv1:B:1:1 remover:1 lv1:B:1:1 remover:2 ");
    EXPECT_FALSE(core::buses::g_lv1Live.load());
}

// Guards the walk that calls listeners two a round: a listener removed by the one called just
// before it is skipped wherever the pair stands, first or second in a round, odd walks or even.
TEST_F(EventBusTest, AListenerRemovedByThePreviousOneIsSkippedAtEveryPlace)
{
    std::string names[] = {"0", "1", "2", "3", "4"};
    for (int count = 2; count <= 5; ++count)
    {
        for (int remover = 0; remover + 1 < count; ++remover)
        {
            SCOPED_TRACE("listeners " + std::to_string(count) + ", remover at " +
                         std::to_string(remover));
            g_lv1Victim = &names[remover + 1];
            // Newest first: registered from the last place of the walk to the first.
            for (int i = count - 1; i >= 0; --i)
                AddLv1Listener(&names[i], i == remover ? RemovesOnMaskTwo : OnLv1);
            FireLv1(nullptr, 1); // makes the copy: the fire below is a steady one
            g_market.clear();
            FireLv1(nullptr, 2);
            std::string expected;
            for (int i = 0; i < count; ++i)
            {
                if (i == remover)
                    expected += "remover:2 ";
                else if (i != remover + 1)
                    expected += "lv1:" + names[i] + ":1:2 ";
            }
            EXPECT_EQ(g_market, expected);
            for (int i = 0; i < count; ++i)
                RemoveLv1Listener(&names[i], OnLv1);
            EXPECT_FALSE(core::buses::g_lv1Live.load());
        }
    }
}
