/*
 * Drives the market information store against a recording link that turns each outgoing request
 * into a line of text. Tests change the store through its public calls, then compare the recorded
 * lines, which shows both what was sent and what was held back. The link is installed globally for
 * each test, so the free request function reaches it as well.
 */
#include "CMarketInfo.h"

#include "CCfgFile.h"
#include "MarketLink.h"
#include "WindowHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Join(std::span<const char* const> names)
{
    std::string out;
    for (const char* name : names)
        out += (out.empty() ? "" : ",") + std::string(name);
    return out;
}

// Answers success to each request, so the tests cover the choice to send and not the handling of a
// failed send.
class RecordingLink : public MarketLink
{
public:
    bool IsOrderLoggedOn() override { return loggedOn; }
    bool RequestSecInfo(const char* name) override
    {
        sent.push_back(std::string("secinfo ") + name);
        return true;
    }
    bool SendBulkFeed(std::span<const char* const> adds, std::span<const char* const> removes,
                      int flags) override
    {
        // Adds, removes and flags go into one line, so an empty list stays visible: "bulk + - 19"
        // is a send with flags alone.
        sent.push_back("bulk +" + Join(adds) + " -" + Join(removes) + " " + std::to_string(flags));
        return true;
    }
    bool RequestShortable(std::span<const char* const> names) override
    {
        sent.push_back("shortable " + Join(names));
        return true;
    }
    bool loggedOn = true;
    std::vector<std::string> sent;
};

class MarketInfoTest : public testing::Test
{
protected:
    void SetUp() override { SetMarketLink(&link); }
    // The global pointer refers to a fixture member and must be cleared before the fixture is
    // destroyed.
    void TearDown() override { SetMarketLink(nullptr); }

    // Builds the change set from symbol and count pairs; a symbol given twice keeps its last
    // change, since SetAt replaces.
    int Bulk(std::initializer_list<std::pair<const char*, int>> changes, int flags = 0)
    {
        CLockedStrMap<int> set(20);
        for (const auto& [symbol, change] : changes)
            set.SetAt(symbol, change);
        return info.UpdateBulkFeed(set, flags);
    }

    RecordingLink link;
    CMarketInfo info;
};

} // namespace

TEST_F(MarketInfoTest, SecurityInformationIsAskedOnceAndKeyedWithoutPrefixAndSuffix)
{
    EXPECT_EQ(info.GetSecInfo("#ABCDE12"), nullptr);
    // The first ask is still pending, so this one returns null without sending again.
    EXPECT_EQ(info.GetSecInfo("#ABCDE12"), nullptr);
    EXPECT_EQ(link.sent, (std::vector<std::string>{"secinfo #ABCDE12"}));
    // the answer fills the record under the key; the same key serves other suffixes
    st_SecInfo* record = info.StoreSecInfo("#ABCDE12");
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->key, "ABCDE");
    // Clearing the pending mark is what lets the next lookup hand out the record.
    record->pending = 0;
    EXPECT_EQ(info.GetSecInfo("#ABCDEXY"), record);
    // No prefix, nothing left between prefix and suffix, empty and null: each gives null and sends
    // no request.
    for (const char* name : {"ABCDE12", "#AB", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(info.GetSecInfo(name), nullptr);
    EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(MarketInfoTest, SecurityInformationWaitsForTheOrderServerAndForgetsUnansweredAsks)
{
    link.loggedOn = false;
    // An ask while logged off must not be marked pending, or the same ask after logon would be
    // held back.
    EXPECT_EQ(info.GetSecInfo("#XYZ00"), nullptr);
    EXPECT_TRUE(link.sent.empty());
    link.loggedOn = true;
    info.GetSecInfo("#XYZ00");
    info.StoreSecInfo("#KEPT00");
    // guards against a request whose answer never came staying pending for ever
    EXPECT_EQ(info.ClearPendingSecInfo(), 1);
    info.GetSecInfo("#XYZ00");
    EXPECT_EQ(link.sent, (std::vector<std::string>{"secinfo #XYZ00", "secinfo #XYZ00"}));
}

TEST_F(MarketInfoTest, BulkFeedSendsOnlyFirstAddsAndLastRemoves)
{
    // The count for IBM runs 1, 2, 1, 0, 0: only the steps from 0 to 1 and from 1 to 0 send, and a
    // surplus remove does not push it below zero.
    Bulk({{"IBM", 1}});
    Bulk({{"IBM", 1}});
    EXPECT_EQ(info.GetBulkFeedCount("IBM"), 2);
    Bulk({{"IBM", -1}});
    Bulk({{"IBM", -1}});
    Bulk({{"IBM", -1}});
    // A zero change adds and removes nothing, but the nonzero flags still cause a send.
    Bulk({{"MSFT", 0}}, 19);
    EXPECT_EQ(info.GetBulkFeedCount("IBM"), 0);
    EXPECT_EQ(link.sent,
              (std::vector<std::string>{"bulk +IBM - 0", "bulk + -IBM 0", "bulk + - 19"}));
}

TEST_F(MarketInfoTest, ShortableQuantityNeedsTheFlagAndAPositiveQuantity)
{
    st_Shortable* record = info.GetShortable("IBM");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(info.FindShortable("IBM"), record);
    // Finding does not create a record, whereas the get call above did.
    EXPECT_EQ(info.FindShortable("MSFT"), nullptr);
    record->qty = 500;
    EXPECT_EQ(record->GetQty(), 0);
    record->flags = 1;
    EXPECT_EQ(record->GetQty(), 500);
    record->qty = -5;
    EXPECT_EQ(record->GetQty(), 0);

    struct Windows : TradingWindowHooks, AdminHooks
    {
        void UpdateSymbolRow(const st_Shortable& r) override { seen += r.symbol; }
        void OnShortableChanged(const st_Shortable& r) override { seen += r.symbol; }
        std::string seen;
    } windows;
    SetTradingWindowHooks(&windows);
    SetAdminHooks(&windows);
    record->Notify();
    SetTradingWindowHooks(nullptr);
    SetAdminHooks(nullptr);
    // With both hooks cleared this must do nothing; the two names seen come from the first call,
    // one through each hook.
    record->Notify();
    EXPECT_EQ(windows.seen, "IBMIBM");
}

TEST_F(MarketInfoTest, ShortableQueriesNeedNames)
{
    const char* names[] = {"IBM", "MSFT"};
    // Zero and negative counts are turned down before the link is reached, so only the last call
    // is recorded.
    EXPECT_EQ(RequestShortable(names, 0), 0);
    EXPECT_EQ(RequestShortable(names, -1), 0);
    EXPECT_EQ(RequestShortable(names, 2), 1);
    EXPECT_EQ(link.sent, (std::vector<std::string>{"shortable IBM,MSFT"}));
}

TEST_F(MarketInfoTest, TopListSlotsAreOneToSix)
{
    EXPECT_EQ(info.GetTopListTitle(0), nullptr);
    EXPECT_EQ(info.GetTopListTitle(7), nullptr);
    ASSERT_NE(info.GetTopListTitle(1), nullptr);
    // The slots lie back to back in one buffer, so slots 1 and 6 are five slot sizes apart.
    EXPECT_EQ(info.GetTopListTitle(6) - info.GetTopListTitle(1), 5 * CMarketInfo::kTopListBytes);
}

TEST_F(MarketInfoTest, LoadsSpecMainKeysFromTheConfiguration)
{
    CCfgFile* cfg = Tovalin_GetCfg();
    cfg->Set("SpecMain", "BRK.A", "1");
    cfg->Set("SpecMain", "BF.B", "1");
    cfg->Set("Other", "IBM", "1");
    info.LoadSpecMain();
    EXPECT_TRUE(info.IsSpecMain("BRK.A"));
    EXPECT_TRUE(info.IsSpecMain("BF.B"));
    EXPECT_FALSE(info.IsSpecMain("IBM"));
    // The configuration outlives this test, so its sections are removed to keep them from later
    // tests.
    cfg->RmByID("SpecMain");
    cfg->RmByID("Other");
}
