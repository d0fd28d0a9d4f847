// The hotkey configuration list's rows against a hotkey store: what the list shows of a file
// and what OK writes back.
#include "HotKeyList.h"

#include "CCfgFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// The file's lines, sorted: the store writes in its own order.
std::vector<std::string> SortedLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(HotKeyList, RowsComeFromTheStoreAndGoBackInListOrder)
{
    platform::TempFolder folder;
    {
        std::ofstream file(folder / "in.htk", std::ios::binary);
        file << "F1:Buy:BUY\r\nF2:Sell:SELL\r\n:Keyless:CANCEL\r\nF3:Shared one:SPEAK a\r\n"
             << "F3:Shared two:SPEAK b\r\n";
    }
    CCfgFile store;
    store.ReadFile((folder / "in.htk").c_str());
    std::vector<HotKeyRow> rows = ReadHotKeyRows(store);
    ASSERT_EQ(rows.size(), 5u);
    // The list shows exactly the store's own order, whatever it is.
    std::vector<std::string> enumerated;
    const char *id, *key, *value;
    for (CfgPosition p = store.EnumFirst(&id, &key, &value); p;
         p = store.EnumNext(p, &id, &key, &value))
        enumerated.push_back(std::string(id) + ":" + key + ":" + value);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].key + ":" + rows[i].name + ":" + rows[i].script, enumerated[i]);

    // OK: an empty script drops its row, a keyless row stays under the empty ID, two rows under
    // one hand-edited key stay two entries.
    rows = {{"Buy", "F1", "BUY"},
            {"Dropped", "F4", ""},
            {"Keyless", "", "CANCEL"},
            {"Shared one", "F3", "SPEAK a"},
            {"Shared two", "F3", "SPEAK b"}};
    WriteHotKeyRows(rows, store);
    ASSERT_EQ(store.SaveCfg((folder / "out.htk").c_str()), 1);
    EXPECT_EQ(SortedLines(folder / "out.htk"),
              (std::vector<std::string>{":Keyless:CANCEL\r", "F1:Buy:BUY\r",
                                        "F3:Shared one:SPEAK a\r", "F3:Shared two:SPEAK b\r"}));
    EXPECT_TRUE(IsHotKeyUsed(rows, "F3"));
    EXPECT_FALSE(IsHotKeyUsed(rows, "f3"));
    EXPECT_EQ(HotKeyFileName("/cfg/dir/mine.htk"), "mine.htk");
    store.RmAll();
}

} // namespace
