/*
 * Checks a book of single orders, kept per side with the best price first and arrival order within
 * a price. Small tests pin down inserting, modifying, removing and cutting through a price. The
 * long test sends the same random calls to CEcnBook and to ModelBook, a simple vector version, and
 * compares counts after each step and the full text at intervals.
 */
#include "CEcnBook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Writes "ref:shares@price" from the best order down. Two decimals hide tiny price differences,
// and ModelBook::Dump must keep the same format for the comparison to work.
std::string Dump(const CEcnBook& book, int side)
{
    std::string out;
    for (const st_EcnBookEntry* o = book.GetFirst(side); o; o = o->next)
    {
        char item[64];
        std::snprintf(item, sizeof item, "%s%d:%d@%.2f", out.empty() ? "" : " ", o->ref, o->shares,
                      o->price);
        out += item;
    }
    return out;
}

// The book as a plain sorted list walked from the top on every change.
class ModelBook
{
public:
    struct Order
    {
        int ref;
        int shares;
        double price;
    };

    // Only bit 0 of flags is used, as the side. The walk passes better and equal prices and stops
    // at the first worse one: an ask at 10.00 entering 9.99, 10.00, 10.02 lands at index 2.
    void Insert(int flags, int ref, int shares, double price)
    {
        int side = flags & 1;
        auto& orders = m_sides[side];
        std::size_t at = 0;
        while (at < orders.size() && !After(side, orders[at].price, price))
            ++at;
        orders.insert(orders.begin() + static_cast<long>(at), Order{ref, shares, price});
    }
    // Removes the first match from the top of the book, so a repeated ref loses its best-placed
    // order only.
    int Remove(int side, int ref)
    {
        auto& orders = m_sides[side];
        for (std::size_t i = 0; i < orders.size(); ++i)
        {
            if (orders[i].ref == ref)
            {
                orders.erase(orders.begin() + static_cast<long>(i));
                return 1;
            }
        }
        return 0;
    }
    // Bit 1 of the value picks the side, 2 adds to the shares instead of setting them, and 4
    // applies the price. Without 4 the price argument is ignored for a known order.
    void Modify(int flags, int ref, int shares, double price)
    {
        int side = flags & 1;
        auto& orders = m_sides[side];
        for (std::size_t i = 0; i < orders.size(); ++i)
        {
            if (orders[i].ref != ref)
                continue;
            Order order = orders[i];
            order.shares = flags & 2 ? order.shares + shares : shares;
            // A real price move loses the order's place: it is erased and inserted behind equals
            // at the new price, with the shares already worked out. A difference up to 1e-6 is
            // stored without moving it.
            if ((flags & 4) && std::fabs(order.price - price) > 1e-6)
            {
                orders.erase(orders.begin() + static_cast<long>(i));
                Insert(side, ref, order.shares, price);
                return;
            }
            if (flags & 4)
                order.price = price;
            orders[i] = order;
            return;
        }
        // An unknown ref becomes a new order with the given shares and price, even when the flags
        // ask to add shares.
        Insert(flags, ref, shares, price);
    }
    // Drops orders strictly better than price and returns how many. The side is sorted, so
    // checking the front is enough; the 0.00001 margin keeps orders at the price itself.
    int RemoveThrough(int side, double price)
    {
        auto& orders = m_sides[side];
        int count = 0;
        while (!orders.empty() && (side ? orders.front().price < price - 0.00001
                                        : orders.front().price > price + 0.00001))
        {
            orders.erase(orders.begin());
            ++count;
        }
        return count;
    }
    std::string Dump(int side) const
    {
        std::string out;
        for (const Order& o : m_sides[side])
        {
            char item[64];
            std::snprintf(item, sizeof item, "%s%d:%d@%.2f", out.empty() ? "" : " ", o.ref,
                          o.shares, o.price);
            out += item;
        }
        return out;
    }
    std::size_t Count() const { return m_sides[0].size() + m_sides[1].size(); }

private:
    // True when an order at price goes in front of one at existing.
    static bool After(int side, double existing, double price)
    {
        return side ? existing > price + 1e-6 : existing < price - 1e-6;
    }

    // Index 0 holds bids, highest first; index 1 holds asks, lowest first.
    std::vector<Order> m_sides[2];
};

} // namespace

// Order 4 at 10.0000005 counts as 10.00 and queues behind order 3, although its price is slightly
// higher and its size larger.
TEST(EcnBook, KeepsPriceOrderWithNewOrdersBehindEqualPrices)
{
    CEcnBook book;
    book.Insert(1, 1, 100, 10.00);
    book.Insert(1, 2, 100, 9.99);
    book.Insert(1, 3, 200, 10.00);
    book.Insert(1, 4, 300, 10.0000005);
    book.Insert(0, 5, 100, 9.90);
    book.Insert(0, 6, 100, 9.95);
    EXPECT_EQ(Dump(book, 1), "2:100@9.99 1:100@10.00 3:200@10.00 4:300@10.00");
    EXPECT_EQ(Dump(book, 0), "6:100@9.95 5:100@9.90");
}

TEST(EcnBook, RemoveThroughStopsAtThePrice)
{
    CEcnBook book;
    book.Insert(1, 1, 100, 9.98);
    book.Insert(1, 2, 100, 9.99);
    book.Insert(1, 3, 100, 10.00);
    book.Insert(0, 4, 100, 10.01);
    book.Insert(0, 5, 100, 10.00);
    EXPECT_EQ(book.RemoveThrough(1, 10.00), 2);
    EXPECT_EQ(Dump(book, 1), "3:100@10.00");
    EXPECT_EQ(book.RemoveThrough(0, 10.00), 1);
    EXPECT_EQ(Dump(book, 0), "5:100@10.00");
}

// Order 1 goes from 100 to 150 by adding 50, while order 2 is set to 70; both pass price 0, which
// is ignored without kSetPrice.
TEST(EcnBook, ModifyAddsOrSetsSharesAndInsertsUnknownOrders)
{
    CEcnBook book;
    book.Insert(0, 1, 100, 10.00);
    book.Insert(0, 2, 100, 10.00);
    book.Modify(CEcnBook::kAddShares, 1, 50, 0);
    book.Modify(0, 2, 70, 0);
    EXPECT_EQ(Dump(book, 0), "1:150@10.00 2:70@10.00");
    // a price within the level keeps the place; another level moves the order behind it
    book.Modify(CEcnBook::kSetPrice, 1, 150, 10.0000001);
    EXPECT_EQ(Dump(book, 0), "1:150@10.00 2:70@10.00");
    book.Insert(0, 3, 10, 10.05);
    book.Modify(CEcnBook::kSetPrice, 2, 70, 10.05);
    EXPECT_EQ(Dump(book, 0), "3:10@10.05 2:70@10.05 1:150@10.00");
    // a modify of an order on the other side is a new order there
    book.Modify(CEcnBook::kAskSide, 1, 5, 10.10);
    EXPECT_EQ(Dump(book, 1), "1:5@10.10");
    // Ref 9 was never inserted, so Remove gives 0. Ref 1 is still on the bid side, because refs
    // are looked up per side and the ask modify left it alone.
    EXPECT_EQ(book.Remove(0, 9), 0);
    EXPECT_EQ(book.Remove(0, 1), 1);
    EXPECT_EQ(Dump(book, 0), "3:10@10.05 2:70@10.05");
    book.Clear();
    EXPECT_EQ(book.GetFirst(0), nullptr);
    EXPECT_EQ(book.GetFirst(1), nullptr);
    EXPECT_EQ(book.GetCount(), 0);
}

// A refresh that listed orders of no shares used to show levels of size 0.
TEST(EcnBook, HoldsNoOrderWithoutShares)
{
    CEcnBook book;
    EXPECT_EQ(book.Insert(1, 1, 0, 10.00), nullptr);
    book.Insert(1, 2, 100, 10.01);
    book.Insert(1, 3, 100, 10.02);
    // 100 - 100 leaves no shares, so the order goes and null comes back. The next call shows that
    // zero shares also win over a price change.
    EXPECT_EQ(book.Modify(CEcnBook::kAddShares | 1, 2, -100, 0), nullptr);
    EXPECT_EQ(book.Modify(CEcnBook::kSetPrice | 1, 3, 0, 10.00), nullptr);
    EXPECT_EQ(book.Modify(1, 4, 0, 10.03), nullptr); // unknown and empty: nothing to add
    EXPECT_EQ(book.GetFirst(1), nullptr);
    EXPECT_EQ(book.GetCount(), 0);
}

// "First" means first in price order, not first inserted: the 200 shares at 10.01 go although they
// came second. The later modify then hits the 10.02 order, now the top one.
TEST(EcnBook, RemovesTheFirstOfARepeatedReference)
{
    CEcnBook book;
    book.Insert(1, 7, 100, 10.02);
    book.Insert(1, 7, 200, 10.01);
    book.Insert(1, 7, 300, 10.03);
    EXPECT_EQ(book.Remove(1, 7), 1);
    EXPECT_EQ(Dump(book, 1), "7:100@10.02 7:300@10.03");
    book.Modify(0x1, 7, 1, 0);
    EXPECT_EQ(Dump(book, 1), "7:1@10.02 7:300@10.03");
}

TEST(EcnBook, MatchesAPlainSortedListOverRandomOperations)
{
    std::mt19937 random(20240611);
    CEcnBook book;
    ModelBook model;
    // Gives 0 to n - 1; n must be positive.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 100000; ++step)
    {
        int side = pick(2);
        int ref = pick(1500);
        // Bids spread around 99.80 and asks around 100.20, by about 0.40 each way, in cent steps
        // that produce many equal prices.
        double price = 100.0 + (pick(80) - 40) * 0.01 + (side ? 0.2 : -0.2);
        // At least 1 share, since the model has no rule for dropping empty orders.
        int shares = 1 + pick(1000);
        // Out of 100: 45 inserts, 30 removes, 23 modifies and 2 cuts through a price. Inserts do
        // not check the ref, so repeated refs occur too.
        int op = pick(100);
        if (op < 45)
        {
            book.Insert(side, ref, shares, price);
            model.Insert(side, ref, shares, price);
        }
        else if (op < 75)
        {
            ASSERT_EQ(book.Remove(side, ref), model.Remove(side, ref)) << "step " << step;
        }
        else if (op < 98)
        {
            // ModelBook tests these flags as the literals 2 and 4, so the constants must keep
            // matching them.
            int flags =
                side | (pick(2) ? CEcnBook::kAddShares : 0) | (pick(2) ? CEcnBook::kSetPrice : 0);
            book.Modify(flags, ref, shares, price);
            model.Modify(flags, ref, shares, price);
        }
        else
        {
            ASSERT_EQ(book.RemoveThrough(side, price), model.RemoveThrough(side, price))
                << "step " << step;
        }
        ASSERT_EQ(static_cast<std::size_t>(book.GetCount()), model.Count()) << "step " << step;
        // Dumping both sides is slow, so it runs every 997 steps and once more at the last step.
        if (step % 997 == 0 || step == 99999)
        {
            ASSERT_EQ(Dump(book, 0), model.Dump(0)) << "step " << step;
            ASSERT_EQ(Dump(book, 1), model.Dump(1)) << "step " << step;
        }
    }
}

// Numbers outside 1 to 5 must give an empty string, not null, which EXPECT_STREQ would reject.
TEST(EcnBook, NamesTheFiveVenueBooks)
{
    EXPECT_STREQ(EcnBookName(1), "ISB");
    EXPECT_STREQ(EcnBookName(5), "OPB");
    EXPECT_STREQ(EcnBookName(0), "");
    EXPECT_STREQ(EcnBookName(6), "");
}
