/*
 * Answers lookups in the hotkey XML by scanning its text afresh on each call; no tree or index is
 * kept. Most queries first cut out one enclosing element, by name or through FindValue, and then
 * let ChildValues collect one value from each element inside it. ReadFile or SetText has to come
 * first, but an empty catalogue or an unknown name simply gives empty results.
 */
#include "HotKeyCatalogue.h"

#include "CSystem.h"
#include "TextHelpers.h"

#include <cstring>
#include <filesystem>

namespace {

// Trims inside the caller's buffer, which must be null-terminated, and returns a copy.
std::string TrimXml(std::vector<char>& buffer)
{
    XmlTrimBlanks(buffer.data());
    return buffer.data();
}

// The value of the first child element called name among the direct children of content.
// Nested elements of the same name (a Name inside a CommandList) are not looked at.
std::string ChildValue(const char* content, const char* name)
{
    // No child can be longer than the content around it, so this size always suffices.
    std::vector<char> child(std::strlen(content) + 1);
    int pos = 0;
    for (;;)
    {
        // XmlNextElement moves pos past the element it names, so the start is kept to read that
        // same element's value with XmlGetElement.
        const int start = pos;
        if (XmlNextElement(content, pos, child.data(), child.size()) <= 0)
            return "";
        if (std::strcmp(child.data(), name) == 0)
        {
            int at = start;
            XmlGetElement(content, name, at, child.data(), child.size());
            return TrimXml(child);
        }
    }
}

// The child value called childName of every element called element in content, in order;
// empty values are skipped.
std::vector<std::string> ChildValues(const std::string& content, const char* element,
                                     const char* childName)
{
    std::vector<std::string> values;
    std::vector<char> item(content.size() + 1);
    int pos = 0;
    // Each call moves pos past the element found, which keeps file order and ends the loop. Empty
    // content, as FindValue gives for an unknown name, yields an empty list.
    while (XmlGetElement(content.c_str(), element, pos, item.data(), item.size()) > 0)
    {
        std::string value = ChildValue(item.data(), childName);
        if (!value.empty())
            values.push_back(std::move(value));
    }
    return values;
}

} // namespace

std::string HotKeyCatalogue::DefaultPath()
{
    return GetSystem().GetConfigFolder() + "hotkey.xml";
}

bool HotKeyCatalogue::ReadFile(const std::string& path)
{
    std::error_code error;
    // A directory is turned away before reading, and the error code keeps the check from throwing.
    if (std::filesystem::is_directory(path, error) || !m_file.ReadFile(path))
    {
        // Replaces whatever an earlier read left, so IsLoaded is false after a failure.
        m_file = CXmlFile();
        GetSystem().WriteLog(0, LOG_ERROR, "Cannot read the hotkey catalogue %s", path.c_str());
        return false;
    }
    return true;
}

void HotKeyCatalogue::SetText(const std::string& text)
{
    m_file.SetText(text);
}

std::string HotKeyCatalogue::FindValue(const char* group, const char* keyName,
                                       const std::string& key, const char* valueName) const
{
    const char* text = m_file.GetText();
    if (text == nullptr)
        return "";
    // Sized for the whole text, since a value cannot be longer than that.
    std::vector<char> value(std::strlen(text) + 1);
    if (!XmlFindValue(text, group, keyName, key.c_str(), valueName, value.data(), value.size()))
        return "";
    return value.data();
}

std::vector<std::string> HotKeyCatalogue::Categories() const
{
    const char* text = m_file.GetText();
    if (text == nullptr)
        return {};
    std::vector<char> list(std::strlen(text) + 1);
    int pos = 0;
    if (XmlGetElement(text, "GeneralCommandList", pos, list.data(), list.size()) <= 0)
        return {};
    return ChildValues(list.data(), "GeneralCommand", "Name");
}

std::vector<std::string> HotKeyCatalogue::SubCategories(const std::string& category) const
{
    // Two steps: FindValue fetches the category's ActionList, then the Name of each Action in it
    // is collected. An unknown category gives an empty list.
    return ChildValues(FindValue("GeneralCommand", "Name", category, "ActionList"), "Action",
                       "Name");
}

std::string HotKeyCatalogue::CategoryTip(const std::string& category) const
{
    return FindValue("GeneralCommand", "Name", category, "Tip");
}

std::vector<std::string> HotKeyCatalogue::Commands(const std::string& action) const
{
    return ChildValues(FindValue("Action", "Name", action, "CommandList"), "Command", "Script");
}

std::string HotKeyCatalogue::ActionTip(const std::string& action) const
{
    return FindValue("Action", "Name", action, "Tip");
}

std::string HotKeyCatalogue::CommandTip(const std::string& script) const
{
    return FindValue("Command", "Script", script, "Tip");
}

std::vector<std::string> HotKeyCatalogue::PrebuiltNames() const
{
    const char* text = m_file.GetText();
    if (text == nullptr)
        return {};
    std::vector<char> list(std::strlen(text) + 1);
    int pos = 0;
    if (XmlGetElement(text, "HotKeyList", pos, list.data(), list.size()) <= 0)
        return {};
    return ChildValues(list.data(), "HotkeyScript", "Name");
}

bool HotKeyCatalogue::FindPrebuilt(const std::string& name, Prebuilt& prebuilt) const
{
    // Reset first, so a false result does not leave the caller with an earlier script.
    prebuilt = Prebuilt();
    const char* text = m_file.GetText();
    // An empty name is refused because ChildValue returns "" for an item without a Name, which
    // would otherwise match.
    if (text == nullptr || name.empty())
        return false;
    std::vector<char> item(std::strlen(text) + 1);
    int pos = 0;
    // Searches the whole text, whereas PrebuiltNames looks only inside HotKeyList.
    while (XmlGetElement(text, "HotkeyScript", pos, item.data(), item.size()) > 0)
    {
        if (ChildValue(item.data(), "Name") != name)
            continue;
        prebuilt.name = name;
        // A script of 600 characters keeps its first 499.
        prebuilt.script = ChildValue(item.data(), "Script").substr(0, kMaxScript);
        prebuilt.tip = ChildValue(item.data(), "Tip");
        return true;
    }
    return false;
}

std::vector<std::string> HotKeyCatalogue::Values(const std::string& action) const
{
    std::vector<std::string> values;
    for (const std::string& script : Commands(action))
    {
        // Splits at the first '=', so "A=B=1" gives "B=1". Order and repeated values are kept as
        // the commands have them.
        const std::size_t equals = script.find('=');
        // "Share=" offers nothing.
        std::string value = equals != std::string::npos ? Trimmed(script.substr(equals + 1)) : "";
        if (!value.empty())
            values.push_back(std::move(value));
    }
    return values;
}
