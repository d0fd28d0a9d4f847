#pragma once

#include <string>

// Cuts a writable text into fields, lines and typed tokens. The text is changed in place:
// field and line ends become terminators. One caller at a time; the text must outlive it.
class CTokenizer
{
public:
    // Token types.
    static constexpr int kEnd = 0;
    static constexpr int kWord = 1;
    static constexpr int kNumber = 2;
    static constexpr int kSymbol = 3;
    static constexpr int kQuoted = 4;

    explicit CTokenizer(char* text) : m_text(text) {}

    // The text up to the separator (which becomes a terminator) or the end; null at the end.
    char* NextField(char separator);
    // The text up to the next CR (an LF right after it is skipped) or the end; null at the end.
    char* NextLine();
    // A run of letters and digits (word or number), else one other character (symbol).
    int NextToken(std::string& token);
    // Like NextToken, with blanks as the only separators, '"' quoting and '\' escapes.
    int NextTokenQuoted(std::string& token);
    // Copies up to one of the stop characters (none when null), taking the character after a
    // '\' as it is; 1 when anything was copied.
    int ReadTo(std::string& out, const char* stops);

    int GetPosition() const { return m_pos; }

private:
    char* m_text;
    int m_pos = 0;
};
