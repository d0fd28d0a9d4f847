/*
 * Checks the trader and account rows of the chooser against the fixture's stores plus three added
 * records.
 */
#include "ChooserRows.h"

#include "AdminModelFixture.h"

#include <gtest/gtest.h>

namespace {

using admintest::AdminModelFixture;

class Chooser : public AdminModelFixture
{
};

std::string Dump(const std::vector<ChooserRow>& rows)
{
    std::string out;
    for (const ChooserRow& row : rows)
        out += std::to_string(row.id) + ":" + row.cells[1] + "|" + row.cells[2] + "|" +
               row.cells[3] + "\n";
    return out;
}

TEST_F(Chooser, ListsTheRecordsThatAreNotDeletedWithTheirBranches)
{
    // Trader 102 and account 1005 must be missing from both lists. Trader 103 has branch 9, which
    // shows as the bare number, while branch 1 shows as HQ:Head Office.
    TradingStores::Trader(102, "gone", 2, 1);
    TradingStores::Trader(103, "faraway", 1, 9);
    TradingStores::Account(1005, "DEL1005", 2, 2);
    EXPECT_EQ(Dump(ChooserRows::Traders()), "101:trader1|HQ:Head Office|Trader,Open\n"
                                            "103:faraway|9|Trader,Open\n"
                                            "301:admin1|0|Admin,Open\n");
    EXPECT_EQ(Dump(ChooserRows::Accounts()), "1001:ACC1001|HQ:Head Office|Open\n"
                                             "1003:TRN1003|HQ:Head Office|Open\n");
}

} // namespace
