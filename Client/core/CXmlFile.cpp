/*
 * Reduces file content to one string and answers lookups in it by plain tag search. ReadFile
 * passes the bytes to SetText; the Xml functions work on any terminated text. The two element
 * readers advance the caller's position only on success, so a loop can step through repeated
 * elements. XmlFindValue builds on them with an outer loop over groups, an inner one over each
 * group's children, and a comparison of the trimmed key.
 */
#include "CXmlFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

bool CXmlFile::ReadFile(const std::string& path)
{
    // The old text is dropped before the file is opened, so after a failed read GetText gives null
    // and not the previous file.
    m_text.clear();
    m_loaded = false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    SetText(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    return true;
}

void CXmlFile::SetText(const std::string& raw)
{
    m_text.clear();
    m_text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        char c = raw[i];
        // A zero byte must go too, since the searches treat the text as a C string and would stop
        // there. Nothing replaces a dropped character: "a", LF, "b" becomes "ab".
        if (c == '\n' || c == '\t' || c == '\0')
            continue;
        if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        m_text += c;
    }
    m_loaded = true;
}

namespace {

bool PositionValid(const char* text, int pos)
{
    // A position equal to the length is valid: it is where a read of the last element leaves it,
    // and the next search then finds nothing.
    return pos >= 0 && static_cast<std::size_t>(pos) <= std::strlen(text);
}

void CopyBounded(char* destination, std::size_t size, const char* from, std::size_t length)
{
    if (size == 0)
        return;
    if (length > size - 1)
        length = size - 1;
    std::memcpy(destination, from, length);
    destination[length] = '\0';
}

} // namespace

int XmlGetElement(const char* text, const char* name, int& pos, char* destination, std::size_t size)
{
    if (!text)
        return 0;
    if (!PositionValid(text, pos))
        return -1;
    std::string open = std::string("<") + name + ">";
    std::string close = std::string("</") + name + ">";
    const char* start = std::strstr(text + pos, open.c_str());
    if (!start)
        return -1;
    const char* content = start + open.size();
    // The closing tag is searched after the opening one: "</x><x>1</x>" gives "1".
    const char* end = std::strstr(content, close.c_str());
    if (!end)
        return -1;
    CopyBounded(destination, size, content, static_cast<std::size_t>(end - content));
    // For "<x>1</x>" from 0 the content starts at 3, the closing tag at 4, and the position
    // becomes 4 + 4 = 8.
    pos = static_cast<int>(end + close.size() - text);
    return pos;
}

int XmlNextElement(const char* text, int& pos, char* destination, std::size_t size)
{
    if (!text)
        return 0;
    if (!PositionValid(text, pos))
        return -1;
    const char* open = std::strchr(text + pos, '<');
    if (!open)
        return -1;
    const char* close = std::strchr(open + 1, '>');
    if (!close)
        return -1;
    std::string name(open + 1, close);
    // The name is copied before the closing tag is looked for, so destination can be filled even
    // when -1 is returned. The search uses the full name, not the copy that size may have cut.
    CopyBounded(destination, size, name.data(), name.size());
    std::string closing = "</" + name + ">";
    const char* end = std::strstr(close + 1, closing.c_str());
    if (!end)
        return -1;
    pos = static_cast<int>(end + closing.size() - text);
    return pos;
}

int XmlTrimBlanks(char* text)
{
    // Writing in place works because out never overtakes p: a blank is written only after at least
    // one was skipped.
    char* out = text;
    bool pendingBlank = false;
    for (const char* p = text; *p; ++p)
    {
        if (*p == ' ')
        {
            // A blank is held back until another character follows, which drops trailing ones;
            // with nothing written yet it is not held at all. "  a  b " becomes "a b" and gives 3.
            pendingBlank = out != text;
            continue;
        }
        if (pendingBlank)
            *out++ = ' ';
        pendingBlank = false;
        *out++ = *p;
    }
    *out = '\0';
    return static_cast<int>(out - text);
}

bool XmlFindValue(const char* text, const char* group, const char* keyName, const char* keyText,
                  const char* valueName, char* destination, std::size_t size)
{
    if (size > 0)
        destination[0] = '\0';
    if (!text || size == 0)
        return false;
    std::size_t length = std::strlen(text);
    // No group, value or child name can be longer than the whole text, so buffers of this size
    // never cut one. The key has a fixed buffer and is cut at 499 characters.
    std::vector<char> content(length + 1);
    std::vector<char> value(length + 1);
    std::vector<char> child(length + 1);
    char key[500];
    int pos = 0;
    while (XmlGetElement(text, group, pos, content.data(), content.size()) > 0)
    {
        // Each group is judged on its own key and value only.
        key[0] = '\0';
        value[0] = '\0';
        int childPos = 0;
        for (;;)
        {
            // XmlNextElement moves childPos past the whole child, so its start is kept for
            // XmlGetElement to read the content from. If a child name repeats within a group, the
            // last one counts.
            int start = childPos;
            if (XmlNextElement(content.data(), childPos, child.data(), child.size()) <= 0)
                break;
            int at = start;
            if (std::strcmp(child.data(), valueName) == 0)
                XmlGetElement(content.data(), valueName, at, value.data(), value.size());
            else if (std::strcmp(child.data(), keyName) == 0)
                XmlGetElement(content.data(), keyName, at, key, sizeof key);
        }
        XmlTrimBlanks(key);
        // A group with the right key but no value child still ends the search, with true and an
        // empty destination.
        if (std::strcmp(key, keyText) == 0)
        {
            XmlTrimBlanks(value.data());
            CopyBounded(destination, size, value.data(), std::strlen(value.data()));
            return true;
        }
    }
    return false;
}
