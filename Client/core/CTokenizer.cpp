/*
 * Splits a caller's writable buffer by moving one shared cursor, m_pos, forward; the calls can be
 * mixed, and each continues where the last one stopped. NextField and NextLine return pointers
 * into the buffer itself, while the token readers and ReadTo copy into a string and leave the
 * buffer as it is. The token readers sort characters through CharClass.
 */
#include "CTokenizer.h"

#include <cstring>

namespace {

// 1 end of text, 2 blank or control, 3 digit or '.', 4 letter, '_' or high byte,
// 5 '"' or '\', 0 anything else.
int CharClass(char c)
{
    // Where char is signed, bytes from 128 up would be negative and count as blanks without this
    // cast.
    auto u = static_cast<unsigned char>(c);
    if (u == 0)
        return 1;
    if (u <= 32)
        return 2;
    if ((u >= '0' && u <= '9') || u == '.')
        return 3;
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 128)
        return 4;
    if (u == '"' || u == '\\')
        return 5;
    return 0;
}

} // namespace

char* CTokenizer::NextField(char separator)
{
    char* start = m_text + m_pos;
    // An empty field between two separators comes back as an empty string, but "a,b," gives only
    // "a" and "b": after the last separator the cursor is at the end.
    if (*start == '\0')
        return nullptr;
    char* end = start;
    while (*end && *end != separator)
        ++end;
    m_pos = static_cast<int>(end - m_text);
    if (*end)
    {
        *end = '\0';
        ++m_pos;
    }
    return start;
}

char* CTokenizer::NextLine()
{
    char* start = m_text + m_pos;
    if (*start == '\0')
        return nullptr;
    char* end = start;
    while (*end && *end != '\r')
        ++end;
    m_pos = static_cast<int>(end - m_text);
    if (*end)
    {
        *end = '\0';
        ++m_pos;
        // Only a CR ends a line, so an LF without a CR before it stays in the line.
        if (m_text[m_pos] == '\n')
            ++m_pos;
    }
    return start;
}

int CTokenizer::NextToken(std::string& token)
{
    token.clear();
    while (CharClass(m_text[m_pos]) == 2)
        ++m_pos;
    if (CharClass(m_text[m_pos]) == 1)
        return kEnd;
    int type = kNumber;
    for (int cls = CharClass(m_text[m_pos]); cls == 3 || cls == 4; cls = CharClass(m_text[m_pos]))
    {
        // One letter anywhere makes the run a word: "1.5" is a number, "12a" a word.
        if (cls == 4)
            type = kWord;
        token += m_text[m_pos++];
    }
    if (!token.empty())
        return type;
    token += m_text[m_pos++];
    return kSymbol;
}

int CTokenizer::NextTokenQuoted(std::string& token)
{
    token.clear();
    while (CharClass(m_text[m_pos]) == 2)
        ++m_pos;
    int type = kEnd;
    auto take = [&](char c) {
        // A word never turns back into a number: in "-5" the sign sets kWord and the digit keeps
        // it.
        if (CharClass(c) == 3)
            type = type == kWord ? kWord : kNumber;
        else
            type = kWord;
        token += c;
    };
    for (;;)
    {
        char c = m_text[m_pos];
        int cls = CharClass(c);
        if (cls == 1 || cls == 2)
            return type;
        if (c == '"')
        {
            // A quote right after other text ends that token and is left for the next call, so
            // ab"c d" gives the word ab, then the quoted c d.
            if (!token.empty() || type != kEnd)
                return type;
            ++m_pos;
            while (m_text[m_pos] && m_text[m_pos] != '"')
            {
                if (m_text[m_pos] == '\\' && m_text[m_pos + 1])
                    ++m_pos;
                token += m_text[m_pos++];
            }
            if (m_text[m_pos] == '"')
                ++m_pos;
            // An empty pair of quotes also returns kQuoted, which keeps it apart from the end of
            // the text.
            return kQuoted;
        }
        ++m_pos;
        if (c == '\\')
        {
            if (!m_text[m_pos])
                return type;
            c = m_text[m_pos++];
        }
        take(c);
    }
}

int CTokenizer::ReadTo(std::string& out, const char* stops)
{
    out.clear();
    bool copied = false;
    for (;;)
    {
        char c = m_text[m_pos];
        if (c == '\0')
            break;
        ++m_pos;
        if (c == '\\')
        {
            if (m_text[m_pos] == '\0')
                break;
            out += m_text[m_pos++];
            copied = true;
            continue;
        }
        // The stop character is consumed but not copied. When it comes first the result is 0, so 0
        // alone does not mean the end of the text.
        if (stops && std::strchr(stops, c))
            break;
        out += c;
        copied = true;
    }
    return copied ? 1 : 0;
}
