#include "PositionFile.h"

#include "OptionCode.h"
#include "TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <strings.h>

namespace {

constexpr std::size_t kMaxPensonFields = 50;

// The file's lines without their line ends; a last line without one counts too.
std::vector<std::string_view> Lines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    while (!bytes.empty())
    {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

// The line cut at every separator; with a limit, the last field keeps the rest of the line.
std::vector<std::string> Fields(std::string_view line, char separator,
                                std::size_t limit = std::string_view::npos)
{
    std::vector<std::string> fields;
    for (;;)
    {
        std::size_t at = fields.size() + 1 < limit ? line.find(separator) : std::string_view::npos;
        fields.emplace_back(line.substr(0, at));
        if (at == std::string_view::npos)
            return fields;
        line.remove_prefix(at + 1);
    }
}

int Int(const std::string& text)
{
    return AtoiC(text.c_str());
}

// A short's shares made positive; the lowest int has no positive twin and becomes the highest.
int Negated(int shares)
{
    return shares == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -shares;
}

double Double(const std::string& text)
{
    return AtofC(text.c_str());
}

// Files the line when its symbol fits, else counts it as too long.
void Add(PositionFile& file, PositionFileLine line, std::string_view symbol)
{
    if (symbol.size() > PositionFile::kMaxSymbol)
    {
        ++file.longSymbols;
        return;
    }
    std::memcpy(line.symbol, symbol.data(), symbol.size());
    line.symbol[symbol.size()] = '\0';
    file.lines.push_back(std::move(line));
}

struct CommaLayout
{
    int symbol;
    int shares;
    int price;
    bool markOptions;
};

// The two back-office layouts: a header line, then trimmed comma-separated lines.
PositionFile ReadCommaFile(std::string_view bytes, const CommaLayout& layout)
{
    PositionFile file;
    std::vector<std::string_view> lines = Lines(bytes);
    const std::size_t needed = static_cast<std::size_t>(std::max(layout.shares, layout.price)) + 1;
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        const std::string text = Trimmed(lines[i]);
        if (text.empty())
            continue;
        std::vector<std::string> fields = Fields(text, ',');
        if (fields.size() < needed)
            continue;
        PositionFileLine line;
        line.account = Trimmed(fields[1]);
        line.type = static_cast<unsigned char>(Int(fields[2]));
        line.shares = Int(fields[static_cast<std::size_t>(layout.shares)]);
        line.price = Double(fields[static_cast<std::size_t>(layout.price)]);
        if (line.type == 3)
            line.shares = Negated(line.shares);
        std::string symbol = fields[static_cast<std::size_t>(layout.symbol)];
        if (layout.markOptions && symbol.find_first_of("*^") != std::string::npos &&
            symbol[0] != '+')
            symbol.insert(0, "+");
        Add(file, std::move(line), symbol);
    }
    return file;
}

// A 24-character fixed-width option symbol: root, yyyy, mm, dd, 'C' or 'P', strike.
std::string FixedWidthOption(const std::string& symbol)
{
    std::string root = symbol.substr(0, 6);
    while (!root.empty() && root.back() == ' ')
        root.pop_back();
    char code[64];
    BuildOptionCode(code, sizeof code, root.c_str(), symbol[14] == 'C' ? 1 : 0,
                    Int(symbol.substr(6, 4)), Int(symbol.substr(10, 2)), Int(symbol.substr(12, 2)),
                    Double(Trimmed(symbol.substr(15, 9))));
    return code;
}

} // namespace

PositionFile PositionFile::ReadIbossFile(std::string_view bytes)
{
    return ReadCommaFile(bytes, {5, 8, 10, false});
}

PositionFile PositionFile::ReadNewOsiFile(std::string_view bytes)
{
    return ReadCommaFile(bytes, {4, 6, 9, true});
}

PositionFile PositionFile::ReadPositionFile(std::string_view bytes)
{
    PositionFile file;
    for (std::string_view text : Lines(bytes))
    {
        std::vector<std::string> fields = Fields(text, ';', kMaxPensonFields);
        if (fields.size() < 11)
            continue;
        if (fields[0] != "POSITION")
        {
            file.wrongFormat = true;
            break;
        }
        PositionFileLine line;
        line.account = fields[4];
        line.type = static_cast<unsigned char>(Int(fields[5]));
        line.price = Double(fields[9]);
        line.shares = Int(fields[10]);
        if (line.type == 3)
            line.shares = Negated(line.shares);
        std::string symbol = fields[7];
        if (fields.size() >= 15 && !fields[11].empty())
        {
            const int expiry = Int(fields[14]);
            char code[64];
            BuildOptionCode(code, sizeof code, fields[11].c_str(), fields[13][0] == 'C' ? 1 : 0,
                            expiry / 10000, expiry % 10000 / 100, expiry % 100, Double(fields[12]));
            symbol = code;
        }
        else if (symbol.size() == 24)
        {
            symbol = FixedWidthOption(symbol);
        }
        Add(file, std::move(line), symbol);
    }
    return file;
}

PositionFile PositionFile::ReadSavedPositions(std::string_view bytes)
{
    PositionFile file;
    for (std::string_view raw : Lines(bytes))
    {
        const std::string text = Trimmed(raw);
        if (text.empty())
            continue;
        std::vector<std::string> fields = Fields(text, ',');
        if (Int(fields[0]) > 0)
        {
            if (fields.size() < 9 || fields[2].rfind("TR", 0) == 0)
                continue;
            PositionFileLine line;
            line.account = fields[2];
            line.type = static_cast<unsigned char>(Int(fields[4]));
            line.shares = Int(fields[7]);
            line.price = Double(fields[8]);
            Add(file, std::move(line), fields[3]);
            continue;
        }
        if (strcasecmp(Trimmed(fields[0]).c_str(), "Seq") == 0)
            continue;
        file.wrongFormat = true;
        break;
    }
    return file;
}

PositionFile PositionFile::Read(Kind kind, std::string_view bytes)
{
    switch (kind)
    {
    case Kind::Iboss:
        return ReadIbossFile(bytes);
    case Kind::NewOsi:
        return ReadNewOsiFile(bytes);
    case Kind::Penson:
        return ReadPositionFile(bytes);
    case Kind::Saved:
        break;
    }
    return ReadSavedPositions(bytes);
}

const char* PositionFile::WrongFormatText(Kind kind)
{
    return kind == Kind::Saved ? "WRONG FILE!" : "Wrong position file format!";
}

std::string PositionFile::LongSymbolText() const
{
    if (longSymbols == 0)
        return {};
    char text[96];
    std::snprintf(text, sizeof text,
                  "%d position line(s) skipped: symbol longer than %zu characters", longSymbols,
                  kMaxSymbol);
    return text;
}
