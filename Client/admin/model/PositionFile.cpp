/*
 * Turns the bytes of a position file into account, symbol, type, shares and price records; the two
 * comma-separated back-office layouts share one reader, the others have their own. Each reader
 * cuts the bytes into lines and fields, reads a line's numbers through one LineNumbers object, and
 * hands the line to Add only when all of them were readable. Trouble is recorded in the result:
 * bad numbers and overlong symbols are noted and reading goes on, while a line of the wrong format
 * ends it.
 */
#include "PositionFile.h"

#include "FieldReader.h"
#include "OptionCode.h"
#include "TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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
        // Blank lines are kept, so a line's place in the vector gives its number in the file. The
        // views point into bytes, which must outlive them.
        lines.push_back(line);
        // npos + 1 would wrap to 0, remove nothing and repeat this line forever.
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
        // With limit 2, "a;b;c" gives "a" and "b;c". Even an empty line gives one empty field, so
        // callers may read fields[0].
        std::size_t at = fields.size() + 1 < limit ? line.find(separator) : std::string_view::npos;
        fields.emplace_back(line.substr(0, at));
        if (at == std::string_view::npos)
            return fields;
        line.remove_prefix(at + 1);
    }
}

// Reads the numbers of one position line, keeping the first that is not what its field holds.
class LineNumbers
{
public:
    explicit LineNumbers(std::size_t number) : m_number(number) {}

    int Type(const std::string& text)
    {
        std::int32_t type = 0;
        m_read.Whole("Type", text, type, 0, 255);
        return type;
    }
    int Shares(const std::string& text)
    {
        std::int32_t shares = 0;
        m_read.Whole("Shares", text, shares, -core::kMaxWhole, core::kMaxWhole);
        return shares;
    }
    int Whole(const char* field, const std::string& text, std::int32_t max)
    {
        std::int32_t value = 0;
        m_read.Whole(field, text, value, 0, max);
        return value;
    }
    double Number(const char* field, const std::string& text)
    {
        double value = 0;
        m_read.Number(field, text, value, -core::kMaxAmount, core::kMaxAmount);
        return value;
    }
    // True when every number was read; else the line is kept among the file's bad lines.
    bool Done(PositionFile& file) const
    {
        if (m_read.Ok())
            return true;
        file.badLines.push_back("Line " + std::to_string(m_number) + ": " + m_read.Refusal());
        return false;
    }

private:
    std::size_t m_number;
    core::FieldReader m_read;
};

// Files the line when its symbol fits, else counts it as too long.
void Add(PositionFile& file, PositionFileLine line, std::string_view symbol)
{
    if (symbol.size() > PositionFile::kMaxSymbol)
    {
        ++file.longSymbols;
        return;
    }
    std::memcpy(line.symbol, symbol.data(), symbol.size());
    // The size test above leaves room: 19 characters and the terminator fill the 20 bytes.
    line.symbol[symbol.size()] = '\0';
    file.lines.push_back(std::move(line));
}

// Field places counted from 0. Account and type are at 1 and 2 in both layouts and so are not
// listed.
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
    // The highest place read plus one: places 8 and 10 need 11 fields. The symbol's place is lower
    // in both layouts. A shorter line is passed over without a message.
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
        LineNumbers read(i + 1);
        line.account = Trimmed(fields[1]);
        line.type = read.Type(fields[2]);
        line.shares = read.Shares(fields[static_cast<std::size_t>(layout.shares)]);
        line.price = read.Number("Price", fields[static_cast<std::size_t>(layout.price)]);
        if (!read.Done(file))
            continue;
        // A short is written negative here: -200 becomes 200. The range Shares accepts is
        // symmetric, so the negated value stays in it.
        if (line.type == 3)
            line.shares = -line.shares;
        std::string symbol = fields[static_cast<std::size_t>(layout.symbol)];
        // "ABC^D" becomes "+ABC^D", and the added '+' counts toward the symbol limit in Add. The
        // search succeeding first means symbol[0] exists.
        if (layout.markOptions && symbol.find_first_of("*^") != std::string::npos &&
            symbol[0] != '+')
            symbol.insert(0, "+");
        Add(file, std::move(line), symbol);
    }
    return file;
}

// A 24-character fixed-width option symbol: root, yyyy, mm, dd, 'C' or 'P', strike.
std::string FixedWidthOption(const std::string& symbol, LineNumbers& read)
{
    // The caller passes exactly 24 characters. "XYZ   20240119C000050.00" gives root XYZ, 2024, 1,
    // 19, the flag 1 for 'C' and strike 50.
    std::string root = symbol.substr(0, 6);
    while (!root.empty() && root.back() == ' ')
        root.pop_back();
    const int year = read.Whole("Expiry", symbol.substr(6, 4), 9999);
    const int month = read.Whole("Expiry", symbol.substr(10, 2), 12);
    const int day = read.Whole("Expiry", symbol.substr(12, 2), 31);
    const double strike = read.Number("Strike", Trimmed(symbol.substr(15, 9)));
    char code[64];
    BuildOptionCode(code, sizeof code, root.c_str(), symbol[14] == 'C' ? 1 : 0, year, month, day,
                    strike);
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
    std::size_t number = 0;
    for (std::string_view text : Lines(bytes))
    {
        ++number;
        std::vector<std::string> fields = Fields(text, ';', kMaxPensonFields);
        // Checked before the record name, so a short line of another kind does not count as a
        // wrong format.
        if (fields.size() < 11)
            continue;
        if (fields[0] != "POSITION")
        {
            file.wrongFormat = true;
            break;
        }
        PositionFileLine line;
        LineNumbers read(number);
        line.account = fields[4];
        line.type = read.Type(fields[5]);
        line.price = read.Number("Price", fields[9]);
        line.shares = read.Shares(fields[10]);
        std::string symbol = fields[7];
        // Filled option fields take precedence over the symbol in field 7. 15 fields are needed
        // because the expiry is at place 14.
        if (fields.size() >= 15 && !fields[11].empty())
        {
            const int expiry = read.Whole("Expiry", fields[14], 99991231);
            const double strike = read.Number("Strike", fields[12]);
            char code[64];
            // 20240119 splits into 2024, 119 / 100 = 1 and 19. An empty fields[13] reads as '\0'
            // and so counts as not 'C'.
            BuildOptionCode(code, sizeof code, fields[11].c_str(), fields[13][0] == 'C' ? 1 : 0,
                            expiry / 10000, expiry % 10000 / 100, expiry % 100, strike);
            symbol = code;
        }
        else if (symbol.size() == 24)
        {
            // Without the conversion, 24 characters would be over the limit in Add and the line
            // would be left out.
            symbol = FixedWidthOption(symbol, read);
        }
        if (!read.Done(file))
            continue;
        if (line.type == 3)
            line.shares = -line.shares;
        Add(file, std::move(line), symbol);
    }
    return file;
}

PositionFile PositionFile::ReadSavedPositions(std::string_view bytes)
{
    PositionFile file;
    std::size_t number = 0;
    for (std::string_view raw : Lines(bytes))
    {
        ++number;
        const std::string text = Trimmed(raw);
        if (text.empty())
            continue;
        std::vector<std::string> fields = Fields(text, ',');
        std::int32_t seq = 0;
        // The first field sorts the lines: a whole number from 1 up is a position, "Seq" a heading
        // wherever it stands, and anything else ends the reading.
        if (core::ReadWhole(fields[0], 1, core::kMaxWhole, seq))
        {
            if (fields.size() < 9 || fields[2].rfind("TR", 0) == 0)
                continue;
            PositionFileLine line;
            LineNumbers read(number);
            line.account = fields[2];
            line.type = read.Type(fields[4]);
            // No sign change for type 3 in this layout: the shares are kept as written.
            line.shares = read.Shares(fields[7]);
            line.price = read.Number("AvgCost", fields[8]);
            if (read.Done(file))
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
        // Saved leaves the switch and is read by the return below, which also takes a value
        // outside the enum.
        break;
    }
    return ReadSavedPositions(bytes);
}

const char* PositionFile::WrongFormatText(Kind kind)
{
    return kind == Kind::Saved ? "WRONG FILE!" : "Wrong position file format!";
}

std::string PositionFile::BadLineText() const
{
    if (badLines.empty())
        return {};
    // A long run of bad lines names the first of them.
    constexpr std::size_t kShown = 20;
    std::string text = "The file was not compared: these lines hold no position.";
    for (std::size_t i = 0; i < badLines.size() && i < kShown; ++i)
        text += "\n" + badLines[i];
    // With 23 bad lines, 20 are named and the text ends in "... and 3 more lines".
    if (badLines.size() > kShown)
        text += "\n... and " + std::to_string(badLines.size() - kShown) + " more lines";
    return text;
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
