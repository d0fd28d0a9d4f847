#pragma once
// Symbol list files of the market viewer: plain text, one symbol a line, lines ended by CR LF
// when written and by LF or CR LF when read. The reader takes whole lines, trimmed, at most
// kMaxSymbols of them, and refuses a file with a line too long for a symbol or with control
// bytes, naming the line. Any thread.

#include <string>
#include <string_view>
#include <vector>

struct MktViewListRead
{
    bool ok = false;
    std::vector<std::string> symbols; // one per line, "" for an empty line
    int leftOut = 0;                  // lines past kMaxSymbols
    int badLine = 0;                  // 1-based line of the refusal
    std::string error;                // the refusal, for the user
};

class MktViewListFile
{
public:
    static constexpr int kMaxSymbols = 100;
    static constexpr size_t kMaxSymbolLength = 19;

    static std::string Write(const std::vector<std::string>& symbols);
    static MktViewListRead Read(std::string_view bytes);
};
