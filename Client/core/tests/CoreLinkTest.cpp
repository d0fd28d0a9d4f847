#include "CSystem.h"

#include <gtest/gtest.h>

#include <link.h>
#include <string>
#include <vector>

// Guards the rule that logic never links Qt Widgets: this program links the core library and
// everything it depends on, and nothing else of Qt.
TEST(CoreLibrary, LoadsNoQtWidgets)
{
    CSystem system; // make sure the core library is really linked in
    EXPECT_EQ(system.GetPath(5, "x"), "");

    std::vector<std::string> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            return 0;
        },
        &loaded);
    ASSERT_GT(loaded.size(), 1u);
    for (const std::string& name : loaded)
        EXPECT_EQ(name.find("Qt6Widgets"), std::string::npos) << name;
}
