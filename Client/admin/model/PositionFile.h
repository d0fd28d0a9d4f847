#pragma once
// The position lines of a clearing firm's, a back office's or our own saved position file, in
// the four layouts the position check reads. Plain parsing of the file's bytes: no file
// access, no prompts. Any thread.

#include <string>
#include <string_view>
#include <vector>

// One position of a file: the account's name, the symbol (at most 19 characters), the position
// type as the file's byte (1 Cash, 2 Margin, 3 Short, 4 Bullet), the shares (a short's made
// positive where the layout writes them negative) and the price or average cost.
struct PositionFileLine
{
    std::string account;
    char symbol[20] = {};
    int type = 0;
    int shares = 0;
    double price = 0;
};

struct PositionFile
{
    enum class Kind
    {
        Iboss,  // comma-separated back-office file
        NewOsi, // comma-separated back-office file, second layout
        Penson, // ';'-separated clearing-firm file
        Saved,  // our own saved positions of the previous day
    };

    std::vector<PositionFileLine> lines;
    // The reading ended at a line that is no position and no header ("Wrong position file
    // format!" or "WRONG FILE!"); the lines before it are kept.
    bool wrongFormat = false;
    // Position lines left out because their symbol is longer than 19 characters.
    int longSymbols = 0;
    // "Line n: ..." for every position line whose type, shares, price or option fields are
    // not numbers of their kind. A file with any is compared not at all: a line left out would
    // show its system position as one the file lacks.
    std::vector<std::string> badLines;

    // The longest symbol a position holds.
    static constexpr std::size_t kMaxSymbol = 19;

    static PositionFile ReadIbossFile(std::string_view bytes);
    static PositionFile ReadNewOsiFile(std::string_view bytes);
    static PositionFile ReadPositionFile(std::string_view bytes);
    static PositionFile ReadSavedPositions(std::string_view bytes);
    static PositionFile Read(Kind kind, std::string_view bytes);

    // The message that ends a wrong file's reading.
    static const char* WrongFormatText(Kind kind);
    // The message that counts the lines left out for their symbol; "" when there are none.
    std::string LongSymbolText() const;
    // The message that refuses a file with bad lines; "" when there are none.
    std::string BadLineText() const;
};
