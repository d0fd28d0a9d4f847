#pragma once

#include <cstddef>
#include <string>

// Loads a small XML-like file (hotkey and alert lists) into one text without line ends and
// tabs; the Xml* functions below search that text by tag name only: no attributes, no
// entities, no nesting beyond the next opening and closing tag of a name.
class CXmlFile
{
public:
    CXmlFile() = default;
    virtual ~CXmlFile() = default;

    // False (and no text) when the file cannot be read. CR LF and LF line ends read alike.
    bool ReadFile(const std::string& path);
    // Takes raw as the file's content would be read (line ends and tabs dropped).
    void SetText(const std::string& raw);
    // The loaded text, or null when nothing was loaded.
    const char* GetText() const { return m_loaded ? m_text.c_str() : nullptr; }

private:
    std::string m_text;
    bool m_loaded = false;
};

// From pos, the content between "<name>" and the next "</name>" after it, copied into
// destination (at most size - 1 characters). Moves pos after the closing tag and returns it;
// -1 when either tag is missing; 0 for a null text.
int XmlGetElement(const char* text, const char* name, int& pos, char* destination,
                  std::size_t size);
// From pos, the name of the next element (between '<' and '>') into destination, and pos moved
// after its closing tag; -1 when '<', '>' or the closing tag is missing; 0 for a null text.
int XmlNextElement(const char* text, int& pos, char* destination, std::size_t size);
// Drops leading and trailing blanks and shortens inner runs of blanks to one; the new length.
int XmlTrimBlanks(char* text);
// Finds the first group element whose key child, trimmed, equals keyText, and copies its
// value child, trimmed, into destination. False with an empty destination when no group
// matches.
bool XmlFindValue(const char* text, const char* group, const char* keyName, const char* keyText,
                  const char* valueName, char* destination, std::size_t size);
