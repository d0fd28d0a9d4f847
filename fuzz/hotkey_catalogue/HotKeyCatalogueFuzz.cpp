// Arbitrary bytes as the command catalogue "hotkey.xml", browsed as the script builder does:
// every category, sub-category and command with their tips, Add's join and a double click on
// the result, every prebuilt script, and the order form filled from the catalogue loading and
// building each prebuilt script. Names come back non-empty, scripts within their limit.
#include "HotKeyCatalogue.h"
#include "OrderScriptForm.h"
#include "ScriptBuilder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

void CheckNames(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        Check(!name.empty() && name.front() != ' ' && name.back() != ' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HotKeyCatalogue catalogue;
    catalogue.SetText(std::string(reinterpret_cast<const char*>(data), size));

    std::string script;
    const std::vector<std::string> categories = catalogue.Categories();
    CheckNames(categories);
    for (const std::string& category : categories)
    {
        catalogue.CategoryTip(category);
        const std::vector<std::string> actions = catalogue.SubCategories(category);
        CheckNames(actions);
        for (const std::string& action : actions)
        {
            catalogue.ActionTip(action);
            for (const std::string& command : catalogue.Commands(action))
            {
                catalogue.CommandTip(command);
                std::string joined = scriptbuilder::JoinCommand(script, command);
                if (joined.size() <= scriptbuilder::kMaxScript)
                    script = joined;
            }
            CheckNames(catalogue.Values(action));
        }
    }
    for (int p = -1; p <= static_cast<int>(script.size()) + 1; p += 7)
    {
        auto [begin, end] = scriptbuilder::SelectStatement(script, p, ';', true);
        Check(0 <= begin && begin <= end && end <= static_cast<int>(script.size()));
    }

    OrderScriptForm form;
    form.Fill(catalogue, {"ARCAL", "ARCAM", "INETL"}, {"ACC1"});
    CheckNames(form.shareValues);
    CheckNames(form.priceValues);
    const std::vector<std::string> names = catalogue.PrebuiltNames();
    CheckNames(names);
    for (const std::string& name : names)
    {
        HotKeyCatalogue::Prebuilt prebuilt;
        if (catalogue.FindPrebuilt(name, prebuilt))
        {
            Check(prebuilt.name == name && prebuilt.script.size() <= HotKeyCatalogue::kMaxScript);
            scriptbuilder::PrebuiltDescription(prebuilt.name, prebuilt.script, prebuilt.tip);
        }
        form.LoadScript(prebuilt.script);
        std::string out = "unchanged";
        const int built = form.BuildScript(out);
        Check(built == 1 ? out.size() <= OrderScriptForm::kMaxScript : out == "unchanged");
    }
    return 0;
}
