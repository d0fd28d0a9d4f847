// The hotkey file and the script catalogue that the demo ships: every statement they hold is
// one the program runs (a trade panel statement that does something, or an application
// command), the catalogue has the shape the script builder reads, and the step rows are the
// ones the step-key dialog writes.
#include "../model/tests/RecordingPanel.h"
#include "AppCommands.h"
#include "AppDesktop.h"
#include "CCfgFile.h"
#include "CXmlFile.h"
#include "HotKeyCatalogue.h"
#include "MontageFixture.h"
#include "OrderScript.h"
#include "ScriptRunner.h"
#include "StepKeys.h"
#include "UrlOpener.h"
#include "st_Order.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace tradepanel;

const std::string kDemo = PELMORA_DEMO_FOLDER;

// A script of a shipped file and where it stands there.
struct Shipped
{
    std::string where;
    std::string script;
};

// The content of every element name inside text, in file order.
std::vector<std::string> Elements(const std::string& text, const char* name)
{
    std::vector<std::string> found;
    std::vector<char> content(text.size() + 1);
    int pos = 0;
    while (XmlGetElement(text.c_str(), name, pos, content.data(), content.size()) > 0)
        found.emplace_back(content.data());
    return found;
}

std::string Child(const std::string& element, const char* name)
{
    std::vector<std::string> children = Elements(element, name);
    if (children.empty())
        return {};
    std::vector<char> text(children[0].begin(), children[0].end());
    text.push_back('\0');
    XmlTrimBlanks(text.data());
    return text.data();
}

std::vector<std::string> Statements(const std::string& script)
{
    std::vector<std::string> statements;
    std::stringstream in(script);
    for (std::string statement; std::getline(in, statement, ';');)
    {
        const size_t first = statement.find_first_not_of(' ');
        if (first != std::string::npos)
            statements.push_back(statement.substr(first, statement.find_last_not_of(' ') + 1));
    }
    return statements;
}

class ShippedHotkeys : public MontageFixture
{
protected:
    ShippedHotkeys()
    {
        ScriptRunner::SetSpeaker(
            [this](const char* text, int, int) { spoken.push_back(text ? text : ""); });
        AppCommands::SetShellExecutor(
            [](const char*, const std::string&, const std::vector<std::string>&) { return true; });
        platform::SetUrlOpener(&urls);
        order.loggedOn = order.attached = true;
        TradingStores::LogOn(*TradingStores::Trader(101, "trader1"));
        TradingStores::Account(1001, "ACC1001", 0x11)->Balance.BuyingPower = 1e6;
        TradingStores::Access(101, 1001);
        TradingStores::Position(1001, "XAA", 2, 300);
        Quote("XAA", 10.5, 10.75);
        // Open orders at the bid and at the ask, for the cancel statements to find.
        const std::tuple<int, std::int32_t, double> open[] = {{1, st_Order::kBuy, 10.5},
                                                              {2, 0, 10.75}};
        for (auto [id, side, price] : open)
        {
            st_Order stored{};
            stored.OrderID = id;
            stored.Account = 1001;
            stored.Trader = 101;
            std::snprintf(stored.symb, sizeof stored.symb, "XAA");
            stored.StatusBit = st_Order::kOpen | side;
            stored.qty = stored.lvsqty = 100;
            stored.price = price;
            StoreOrder(stored, st_Order::kFullMask);
        }
    }
    ~ShippedHotkeys() override
    {
        FreeOrders();
        platform::SetUrlOpener(nullptr);
        AppCommands::SetShellExecutor({});
        ScriptRunner::SetSpeaker({});
        GetSystem().GetSettings() = GlobalSettings{};
    }

    static std::string ReadText(const std::string& path)
    {
        CXmlFile file;
        EXPECT_TRUE(file.ReadFile(path)) << path;
        return file.GetText() ? file.GetText() : "";
    }

    // A panel over XAA with an account, a quote and the simulated broker's routes, its price
    // and shares fields empty.
    static void Prepare(RecordingPanel& panel)
    {
        panel.lists[kIdRoute] = {"SIMX", "SIMY", "SIMZ", "SIMXM", "SIMXS"};
        panel.texts[kIdRoute] = "";
        panel.prices = {{1, 10.5}, {2, 10.75}, {3, 10.49}, {4, 10.76}, {5, 10.6}, {15, 10.6}};
        panel.texts[kIdAccount] = "ACC1001";
        panel.lists[kIdAccount] = {"ACC1001"};
    }

    // Runs one statement on the panel: empty when the panel ran it, did something and showed
    // no message box, else what went wrong.
    std::string RunOnPanel(RecordingPanel& panel, const std::string& statement)
    {
        std::string word = statement.substr(0, statement.find_first_of("= "));
        std::transform(word.begin(), word.end(), word.begin(), ::toupper);
        // The step statements move the focused field only.
        panel.focus = word == "FPRICE" ? kIdPrice : word == "FSHARE" ? kIdShares : 0;
        panel.log.clear();
        const auto texts = panel.texts;
        const auto checks = panel.checks;
        const OrderPanelState state = panel.state;
        const size_t sent = order.queued.size();
        prompts.Clear();

        OrderScript script(panel);
        if (script.RunScript(statement.c_str()) != 1)
            return "not claimed";
        GetSystem().GetSettings() = GlobalSettings{};
        if (!prompts.Texts().empty())
            return "message box " + prompts.Texts()[0];
        const bool changed = !panel.log.empty() || order.queued.size() != sent ||
                             panel.texts != texts || panel.checks != checks ||
                             panel.state.prepare != state.prepare ||
                             panel.state.boxPosition != state.boxPosition ||
                             panel.state.autoCancelCover != state.autoCancelCover;
        return changed ? "" : "did nothing";
    }

    // Empty when statement runs on a trade panel or as an application command.
    std::string Run(RecordingPanel& panel, const std::string& statement)
    {
        const std::string onPanel = RunOnPanel(panel, statement);
        if (onPanel != "not claimed")
            return onPanel;
        const int known = runner.RunCommand(statement.c_str());
        GetSystem().GetSettings() = GlobalSettings{};
        return known == 1 ? "" : "neither a panel statement nor a command";
    }

    std::vector<std::string> spoken;
    platform::RecordingUrlOpener urls;
    AppDesktop desktop;
    AppCommands commands{desktop};
    ScriptRunner runner{commands, desktop};
};

} // namespace

TEST_F(ShippedHotkeys, EveryStatementOfTheDemoFilesRuns)
{
    std::vector<Shipped> scripts;
    CCfgFile keys;
    keys.ReadFile((kDemo + "hotkey.htk").c_str());
    for (const HotKeyRow& row : ReadHotKeyRows(keys))
        scripts.push_back({"hotkey.htk " + row.key, row.script});
    // The catalogue as the script builder reads it: every command of every sub-category, and
    // every prebuilt script.
    HotKeyCatalogue catalogue;
    ASSERT_TRUE(catalogue.ReadFile(kDemo + "hotkey.xml"));
    for (const std::string& category : catalogue.Categories())
        for (const std::string& action : catalogue.SubCategories(category))
            for (const std::string& command : catalogue.Commands(action))
                scripts.push_back({"hotkey.xml " + action, command});
    for (const std::string& name : catalogue.PrebuiltNames())
    {
        HotKeyCatalogue::Prebuilt prebuilt;
        ASSERT_TRUE(catalogue.FindPrebuilt(name, prebuilt)) << name;
        scripts.push_back({"hotkey.xml " + name, prebuilt.script});
    }
    ASSERT_GT(scripts.size(), 60u);

    for (const Shipped& shipped : scripts)
    {
        EXPECT_LE(shipped.script.size(), 499u) << shipped.where;
        const std::vector<std::string> statements = Statements(shipped.script);
        EXPECT_FALSE(statements.empty()) << shipped.where;
        RecordingPanel panel;
        Prepare(panel);
        for (const std::string& statement : statements)
            EXPECT_EQ(Run(panel, statement), "") << shipped.where << ": " << statement;
    }
}

TEST_F(ShippedHotkeys, TheCatalogueHasTheBuildersShapeAndTheOrderFormsValues)
{
    const std::string catalogue = ReadText(kDemo + "hotkey.xml");
    const std::vector<std::string> lists = Elements(catalogue, "GeneralCommandList");
    ASSERT_EQ(lists.size(), 1u);
    std::set<std::string> actionNames;
    std::set<std::string> scripts;
    for (const std::string& category : Elements(lists[0], "GeneralCommand"))
    {
        const std::string name = Child(category, "Name");
        EXPECT_FALSE(name.empty());
        EXPECT_FALSE(Child(category, "Tip").empty()) << name;
        const std::vector<std::string> actions = Elements(Child(category, "ActionList"), "Action");
        EXPECT_FALSE(actions.empty()) << name;
        for (const std::string& action : actions)
        {
            const std::string actionName = Child(action, "Name");
            // Actions are found by name anywhere in the file: the first one would hide another.
            EXPECT_TRUE(actionNames.insert(actionName).second) << actionName;
            EXPECT_FALSE(Child(action, "Tip").empty()) << actionName;
            const std::vector<std::string> listed =
                Elements(Child(action, "CommandList"), "Command");
            EXPECT_FALSE(listed.empty()) << actionName;
            for (const std::string& command : listed)
            {
                // A command's tip is found by its script: the first one would hide another.
                EXPECT_TRUE(scripts.insert(Child(command, "Script")).second) << command;
                EXPECT_FALSE(Child(command, "Tip").empty()) << command;
            }
        }
    }
    EXPECT_FALSE(Elements(catalogue, "HotKeyList").empty());
    for (const std::string& prebuilt : Elements(catalogue, "HotkeyScript"))
        EXPECT_FALSE(Child(prebuilt, "Tip").empty()) << prebuilt;

    // The order form's value lists: the text after '=' of each command of these actions.
    const std::pair<const char*, std::vector<std::string>> forms[] = {
        {"Share", {"100", "200", "500", "1000", "Pos", "Pos/2"}},
        {"Price", {"Ask", "Bid", "Last", "Bid+0.01", "Ask-0.01", "Bid+Ask/2"}},
        {"SSHARE", {"100", "200", "500"}},
    };
    HotKeyCatalogue reader;
    reader.SetText(catalogue);
    for (const auto& [action, expected] : forms)
        EXPECT_EQ(reader.Values(action), expected) << action;

    // Tips use only tags the tip window draws; any other would show as written.
    const std::set<std::string> drawn = {"B",  "/B",   "I",     "/I",   "U",    "/U",
                                         "BR", "CODE", "/CODE", "FONT", "/FONT"};
    for (const std::string& tip : Elements(catalogue, "Tip"))
    {
        for (size_t at = tip.find('<'); at != std::string::npos; at = tip.find('<', at + 1))
        {
            const std::string tag = tip.substr(at + 1, tip.find_first_of("> ", at) - at - 1);
            EXPECT_TRUE(drawn.count(tag)) << tag << " in " << tip;
        }
    }
}

TEST_F(ShippedHotkeys, TheStepRowsAreTheOnesTheStepKeyDialogWrites)
{
    CCfgFile keys;
    keys.ReadFile((kDemo + "hotkey.htk").c_str());
    const std::vector<HotKeyRow> rows = ReadHotKeyRows(keys);
    StepKeySlots steps;
    steps.Classify(rows);
    ASSERT_EQ(steps.Rows().size(), 2u);
    for (int index = 0; index < StepKeySlots::kSlots; ++index)
        steps.SetFromEdits(index, steps.ValueText(index), steps.At(index).key);
    std::vector<HotKeyRow> written = rows;
    steps.WriteBack(written);

    auto text = [](std::vector<HotKeyRow> list) {
        std::vector<std::string> lines;
        for (const HotKeyRow& row : list)
            lines.push_back(row.key + ":" + row.name + ":" + row.script);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(text(written), text(rows));
    const int up = StepKeySlots::SlotIndex(StepKeySlots::kPrice, 0, '+');
    const int down = StepKeySlots::SlotIndex(StepKeySlots::kPrice, 0, '-');
    EXPECT_EQ(steps.At(up).key, "Ctrl+KeyUp");
    EXPECT_EQ(steps.At(down).key, "Ctrl+KeyDown");
    EXPECT_EQ(steps.ValueText(up), "0.01");
    EXPECT_EQ(steps.At(up).script, PriceStepScript('+', "0.01"));
    EXPECT_EQ(steps.At(down).script, PriceStepScript('-', "0.01"));
}
