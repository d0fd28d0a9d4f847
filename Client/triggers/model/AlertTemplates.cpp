/*
 * Answers questions about the ready-made alerts straight from the XML text in m_file. Each query
 * cuts the list into its alerts again, and Find picks the one whose details Description and
 * LoadInto then read. Nothing is cached, so answers follow the latest Load or SetText.
 */
#include "AlertTemplates.h"

#include "CommaRefusal.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// The trimmed text of the first element of that name in text, "" when none.
std::string Element(const std::string& text, const char* name)
{
    // An element's content is no longer than the text around it, so this size plus the NUL is
    // enough, even for an empty text.
    std::vector<char> buffer(text.size() + 1);
    int pos = 0;
    if (XmlGetElement(text.c_str(), name, pos, buffer.data(), buffer.size()) < 0)
        return {};
    XmlTrimBlanks(buffer.data());
    return buffer.data();
}

// The raw content of the first element of that name, "" when none.
std::string Section(const std::string& text, const char* name)
{
    std::vector<char> buffer(text.size() + 1);
    int pos = 0;
    if (XmlGetElement(text.c_str(), name, pos, buffer.data(), buffer.size()) < 0)
        return {};
    return buffer.data();
}

bool Switch(const std::string& text, const char* name)
{
    // The match is exact: "true", "1" or a missing element all count as off.
    return Element(text, name) == "TRUE";
}

// Every "Alert" element of the list, in order.
std::vector<std::string> Alerts(const char* text)
{
    std::vector<std::string> alerts;
    if (text == nullptr)
        return alerts;
    const std::string list = Section(text, "AlertList");
    std::vector<char> buffer(list.size() + 1);
    // Carried from call to call, so each search goes on behind the element found before.
    int pos = 0;
    while (pos < static_cast<int>(list.size()) &&
           XmlGetElement(list.c_str(), "Alert", pos, buffer.data(), buffer.size()) > 0)
        alerts.emplace_back(buffer.data());
    return alerts;
}

} // namespace

bool AlertTemplates::Load(const std::string& path)
{
    if (m_file.ReadFile(path))
        return true;
    // Without this, templates from an earlier load could stay on offer after a failed one.
    m_file = CXmlFile();
    return false;
}

void AlertTemplates::SetText(const std::string& raw)
{
    m_file.SetText(raw);
}

std::vector<std::string> AlertTemplates::Names() const
{
    std::vector<std::string> names;
    for (const std::string& alert : Alerts(m_file.GetText()))
    {
        std::string name = Element(alert, "Name");
        if (!name.empty())
            names.push_back(std::move(name));
    }
    return names;
}

bool AlertTemplates::Find(const std::string& name, std::string& content) const
{
    for (std::string& alert : Alerts(m_file.GetText()))
    {
        // An empty name matches nothing, so an unnamed alert can't be picked; of several alerts
        // with one name the first wins.
        if (!name.empty() && Element(alert, "Name") == name)
        {
            // The list is this call's own and lives as long as the loop, so its text can be moved
            // out.
            content = std::move(alert);
            return true;
        }
    }
    return false;
}

std::string AlertTemplates::Description(const std::string& name) const
{
    std::string alert;
    if (!Find(name, alert))
        return {};
    return Element(alert, "Description").substr(0, kMaxDescription);
}

bool AlertTemplates::LoadInto(const std::string& name, AlertForm& form, std::string* error) const
{
    std::string alert;
    if (!Find(name, alert))
        return false;
    const std::string symbol = Element(alert, "Symbol");
    // Checked before the first write to form, which keeps a refused template from filling it
    // halfway.
    if (std::string refusal = triggers::CommaRefusal(symbol, "Symbol"); !refusal.empty())
    {
        if (error != nullptr)
            *error = std::move(refusal);
        return false;
    }
    form.name = Element(alert, "Name");
    form.symbol = symbol;
    form.rows = AlertForm::SplitRows(Element(alert, "Code"));

    // A missing section comes back empty, and its switches then read as off.
    const std::string config = Section(alert, "Configuration");
    const std::string visual = Section(alert, "VisualAction");
    const std::string sound = Section(alert, "SoundAction");
    // "Sound" inside "SoundAction": its own "Enable" is not the configuration's.
    const std::string file = Section(sound, "Sound");
    struct Box
    {
        // Refers to the section strings above, which must outlive the table.
        const std::string& within;
        const char* name;
        int flag;
    };
    const Box boxes[] = {
        {config, "Enable", st_Alert::kEnable},
        {config, "AutoDel", st_Alert::kAutoDelete},
        {config, "Triggered", st_Alert::kTriggered},
        {config, "Repeat", st_Alert::kAutoReset},
        {visual, "ShowWindow", st_Alert::kShowWindow},
        {sound, "Speak", st_Alert::kSpeak},
        {sound, "Beep", st_Alert::kBeep},
        {sound, "Loop", st_Alert::kLoop},
        {file, "Enable", st_Alert::kSound},
    };
    // Starts from zero, so boxes ticked earlier don't survive: a template with only "Beep" on
    // leaves just kBeep.
    form.boxes = 0;
    for (const Box& box : boxes)
    {
        if (Switch(box.within, box.name))
            form.boxes |= box.flag;
    }
    form.soundFile = Element(file, "WavFile");
    return true;
}
