/*
 * Tests how a deal finds values it inherits, how it keeps its list of paths, and how a path stores
 * its costs. Deals live in the global DealStore and name their parent by id in defaultdeal, so a
 * lookup goes from the child's parent upwards through the store until a deal has the value set.
 * The fixture's helpers build such chains, and its destructor empties the store so that ids can be
 * reused by the next test. The path tests at the end need no store.
 */
#include "st_Deal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Deals stored by id, all values unset unless a test sets them; the store is emptied after.
class DealStoreTest : public ::testing::Test
{
protected:
    ~DealStoreTest() override { FreeDealStore(); }

    static st_Deal* Add(std::int32_t id, std::int32_t parent)
    {
        st_Deal* deal = NewDeal();
        deal->DealId = id;
        deal->defaultdeal = parent;
        // For these fields -1 itself means unset. The val and cap values are instead marked as set
        // by bits in flag, so 0 can be a real value there.
        deal->sharelmt = deal->baseshare = -1;
        deal->shareadj = deal->limitadj = deal->mktadj = deal->basecharge = -1.0;
        deal->shareadj1 = deal->commcap = deal->mnicomm = -1.0;
        DealStore.Add(id, deal);
        return deal;
    }
    static st_DealPath* Path(st_Deal& deal, const char* name)
    {
        auto* path = static_cast<st_DealPath*>(PathPool.Alloc());
        *path = st_DealPath{};
        std::strcpy(path->Path, name);
        deal.AddPath(path, 1);
        return path;
    }
};

// Joins the path names in list order with a blank after each, so an order can be compared as one
// text such as "A B ".
std::string Names(const st_Deal& deal)
{
    std::string names;
    for (const st_DealPath* p = deal.paths; p; p = p->next)
        names += std::string(p->Path) + ' ';
    return names;
}

} // namespace

TEST_F(DealStoreTest, InheritsFromTheNearestAncestorThatSetsTheValue)
{
    st_Deal* grand = Add(1, -1);
    st_Deal* parent = Add(2, 1);
    st_Deal* child = Add(3, 2);
    grand->shareadj = 0.02;
    grand->sharelmt = 800;
    parent->sharelmt = 500;
    child->sharelmt = 100;
    EXPECT_EQ(child->GetShareAdj(), 0.02);
    EXPECT_EQ(child->GetShareLmt(), 500) << "starts at the parent, not at the deal itself";
    EXPECT_EQ(child->GetMniComm(), -1.0);
    EXPECT_EQ(grand->GetShareLmt(), -1) << "no parent: unset whatever the deal holds";

    parent->valadj = 0.5; // not counted: its flag bit is clear
    grand->valadj = 0.25;
    grand->flag = st_Deal::kValAdj | st_Deal::kShareCap;
    grand->sharecap = 0;
    EXPECT_EQ(child->GetValAdj(), 0.25);
    // The cap of 0 is returned because its flag bit is set, while the second cap has no bit and
    // gives -1.
    EXPECT_EQ(child->GetShareCap(), 0);
    EXPECT_EQ(child->GetShareCap1(), -1);

    child->defaultdeal = 99;
    EXPECT_EQ(child->GetShareAdj(), -1.0) << "a missing parent ends the walk";
}

TEST_F(DealStoreTest, ACycleInTheParentChainEndsWithTheUnsetValue)
{
    // Deal 1 has parent 2 and deal 2 has parent 1, so the walk must stop by itself although
    // neither deal sets a value.
    st_Deal* a = Add(1, 2);
    Add(2, 1);
    Path(*a, "ARCA");
    EXPECT_EQ(a->GetShareAdj(), -1.0);
    EXPECT_EQ(a->GetBaseShare(), -1);
    EXPECT_EQ(a->GetPathCost("ARCA", 1), -1.0);
}

TEST_F(DealStoreTest, PathCostPassesOverAncestorsThatLeaveItUnset)
{
    st_Deal* grand = Add(1, -1);
    st_Deal* parent = Add(2, 1);
    st_Deal* child = Add(3, 2);
    Path(*grand, "ARCA")->SetCost(2, true, 0.003);
    Path(*grand, "INET")->SetCost(1, true, 1.0);
    Path(*parent, "ARCA")->SetCost(1, true, 0.5);
    Path(*child, "ARCA")->SetCost(2, true, 9.0);
    EXPECT_EQ(child->GetPathCost("ARCA", 1), 0.5);
    // The child's own 9.0 is not looked at. The parent has an ARCA path but no cost of type 2, so
    // the walk goes on to 0.003.
    EXPECT_EQ(child->GetPathCost("ARCA", 2), 0.003);
    EXPECT_EQ(child->GetPathCost("ARCA", 3), -1.0);
    EXPECT_EQ(child->GetPathCost("INET", 1), 1.0);
    EXPECT_EQ(child->GetPathCost("arca", 1), -1.0);
}

TEST_F(DealStoreTest, PathsAreInsertedRemovedAndCopiedInReverse)
{
    st_Deal* deal = Add(1, -1);
    Path(*deal, "A");
    Path(*deal, "B");
    auto* c = static_cast<st_DealPath*>(PathPool.Alloc());
    *c = st_DealPath{};
    std::strcpy(c->Path, "C");
    deal->InsertPathAfter(c, "A");
    auto* d = static_cast<st_DealPath*>(PathPool.Alloc());
    *d = st_DealPath{};
    std::strcpy(d->Path, "D");
    // No path is called "none", so D goes to the end of the list.
    deal->InsertPathAfter(d, "none");
    EXPECT_EQ(Names(*deal), "A C B D ");
    deal->RemovePath("C");
    EXPECT_EQ(Names(*deal), "A B D ");

    st_Deal* copy = Add(2, -1);
    Path(*copy, "OLD");
    copy->Assign(*deal);
    // Assign copies the id too, although this deal is stored under 2, and it drops the OLD path.
    EXPECT_EQ(copy->DealId, 1);
    EXPECT_EQ(Names(*copy), "D B A ");
    // The third path of the source is D, the same name as the first of the copy, so these two are
    // the ones to compare.
    EXPECT_NE(copy->paths, deal->paths->next->next) << "paths are copies";
}

TEST(DealPath, CostsFollowTheirFlagBits)
{
    st_DealPath path{};
    double value = 7;
    EXPECT_EQ(path.GetCost(1, value), 0);
    EXPECT_EQ(value, 7);
    path.SetCost(3, true, 0.25);
    EXPECT_EQ(path.GetCost(3, value), 1);
    EXPECT_EQ(value, 0.25);
    path.SetCost(3, false, 9);
    EXPECT_EQ(path.GetCost(3, value), 0);
    EXPECT_EQ(path.cost[2], 0.25) << "turning a cost off keeps its value";
    EXPECT_EQ(path.GetCost(6, value), 0);
    path.SetYFlag('y');
    EXPECT_EQ(path.flag, st_DealPath::kYFlag);
    path.SetYFlag('N');
    EXPECT_EQ(path.flag, 0);
}

// The export header once named seven columns for eight values.
TEST(DealPath, ExportRowMatchesItsHeader)
{
    st_DealPath path{};
    std::strcpy(path.Path, "ARCA");
    path.flag = 0x1F;
    for (int type = 1; type <= 5; ++type)
        path.cost[type - 1] = type;
    std::string row = path.FormatExport(12);
    // Flag 0x1F is written as 31, and the cost of type 4 comes before that of type 3.
    EXPECT_EQ(row, "12,ARCA,31,1,2,4,3,5");
    std::string header = kDealPathExportHeader;
    EXPECT_EQ(std::count(header.begin(), header.end(), ','),
              std::count(row.begin(), row.end(), ','));
    EXPECT_EQ(header.substr(0, header.rfind(',')),
              "DealId,Path,flag,cost/tkt,cost/exe,liqadd,liqrem");
}
