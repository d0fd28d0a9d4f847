// Reads arbitrary bytes as a hotkey file and runs its rows through the step keys: classify,
// show, write back unchanged. Rows that are not held must come through as they were, and a
// held row's slots must rebuild a step-only script, and distinct keys stay distinct. Each row's
// script is also loaded into the script builder's order form and built again, within the script
// limit.
#include "CCfgFile.h"
#include "HotKeyList.h"
#include "OrderScriptForm.h"
#include "StepKeys.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = ::memfd_create("stepkeys", 0);
    if (fd < 0)
        return 0;
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size))
    {
        ::close(fd);
        return 0;
    }
    CCfgFile store;
    store.ReadFile(("/proc/self/fd/" + std::to_string(fd)).c_str());
    ::close(fd);
    std::vector<HotKeyRow> rows = ReadHotKeyRows(store);
    OrderScriptForm form;
    form.routes = {"ARCAL", "ARCAM", "STOP", "INETL"};
    for (const HotKeyRow& row : rows)
    {
        ParseStepScript(row.script);
        form.LoadScript(row.script);
        std::string out = "unchanged";
        if (form.BuildScript(out) == 1 ? out.size() > OrderScriptForm::kMaxScript
                                       : out != "unchanged")
            std::abort();
    }

    StepKeySlots slots;
    slots.Classify(rows);
    std::vector<HotKeyRow> untouched;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    {
        bool held = false;
        for (int h : slots.Rows())
            held = held || h == r;
        if (held && !IsStepOnlyScript(rows[r].script))
            std::abort();
        if (!held)
            untouched.push_back(rows[r]);
    }
    for (int i = 0; i < StepKeySlots::kSlots; ++i)
    {
        if (!rows.empty())
            slots.AssignKey(rows, i, rows[i % rows.size()].key);
        slots.SetFromEdits(i, slots.ValueText(i), slots.At(i).key);
    }
    std::vector<HotKeyRow> written = rows;
    slots.WriteBack(written);
    if (written.size() < untouched.size())
        std::abort();
    for (size_t i = 0; i < untouched.size(); ++i)
        if (written[i].script != untouched[i].script || written[i].key != untouched[i].key)
            std::abort();
    for (size_t i = untouched.size(); i < written.size(); ++i)
        if (!IsStepOnlyScript(written[i].script) || written[i].key.empty())
            std::abort();
    // A list whose keys are distinct keeps them distinct: no key ends up on two rows.
    std::set<std::string> keys;
    bool distinct = true;
    for (const HotKeyRow& row : rows)
        distinct = distinct && !row.key.empty() && keys.insert(row.key).second;
    keys.clear();
    for (const HotKeyRow& row : written)
        if (distinct && !keys.insert(row.key).second)
            std::abort();
    return 0;
}
