// Reads the input as the alert template file: every template listed is described and loaded
// into a form, and the form built into an item. Nothing may crash, a description stays within
// its limit, a template that is refused says why and leaves the form as it was, and a built
// item's texts stay within their fields.
#include "AlertForm.h"
#include "AlertTemplates.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AlertTemplates templates;
    templates.SetText(std::string(reinterpret_cast<const char*>(data), size));
    for (const std::string& name : templates.Names())
    {
        Check(!name.empty());
        Check(templates.Description(name).size() <= AlertTemplates::kMaxDescription);
        AlertForm form;
        std::string refusal;
        if (!templates.LoadInto(name, form, &refusal))
        {
            Check(!refusal.empty() && form.name.empty() && form.symbol.empty() &&
                  form.rows.empty());
            continue;
        }
        st_Alert item;
        std::string error;
        if (form.BuildCondition(item, error))
        {
            Check(strnlen(item.name, sizeof item.name) < sizeof item.name);
            Check(strnlen(item.condition, sizeof item.condition) < sizeof item.condition);
            Check(strnlen(item.soundFile, sizeof item.soundFile) < sizeof item.soundFile);
            Check(item.name[0] != '\0');
        }
        else
            Check(!error.empty());
    }
    return 0;
}
