#pragma once
// The rules every form reads its fields by. A number is wholly a number in the C locale (blanks
// around it, nothing else), finite, and within the field's range; a price is such a number or a
// whole number and a fraction ("12 1/16"); a time of day is hh:mm or hh:mm:ss; a code (a login, an
// account or branch name) is 1 to n characters without blanks or commas, and a symbol is a code in
// upper case. FieldReader reads a form's fields in turn and keeps the first refusal, which names
// the field and what it expects. Plain C++, any thread.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace core {

constexpr std::int32_t kMaxWhole = std::numeric_limits<std::int32_t>::max();
// The largest amount of money, price or rate a form takes: ten digits, as the forms show them.
constexpr double kMaxAmount = 9999999999.0;

// Each Read... stores what it read and returns true, or returns false and leaves value alone.
// The text is wholly one whole number (an optional sign) from min to max.
bool ReadWhole(std::string_view text, long long min, long long max, long long& value);
bool ReadWhole(std::string_view text, std::int32_t min, std::int32_t max, std::int32_t& value);
// The text is wholly one finite decimal number from min to max.
bool ReadNumber(std::string_view text, double min, double max, double& value);
// The first count comma-separated fields of text, each wholly a 32-bit whole number (fields
// after them are not read); false, with values partly written, when one is missing or is none.
bool ReadWholeList(std::string_view text, int* values, std::size_t count);
// An id the program wrote itself (a grid's id cell, an order's reference text): the id, or 0
// when the text is no id from 0 up.
std::int32_t ReadId(std::string_view text);
// ReadNumber where an empty (or blank) text is 0: an offset or a limit left out.
bool ReadNumberOrNone(std::string_view text, double min, double max, double& value);
// The text is wholly one price from min to max: a decimal number, or a whole number, blanks and
// a fraction "numerator/denominator" ("12 1/16"; the sign is the whole price's: "-0 1/16").
bool ReadPrice(std::string_view text, double min, double max, double& price);
// ReadPrice where an empty (or blank) text is 0: a price left to the order's type or its checks.
bool ReadPriceOrNone(std::string_view text, double min, double max, double& price);
// Seconds of the day.
bool ReadTime(std::string_view text, std::int32_t& seconds);
// The text without blanks at its ends; refused when empty, longer than maxLength, or holding a
// blank, a comma or a control character.
bool ReadCode(std::string_view text, std::size_t maxLength, std::string& code);
// ReadCode in upper case.
bool ReadSymbol(std::string_view text, std::size_t maxLength, std::string& symbol);

class FieldReader
{
public:
    // Each read stores the value and returns true, or records the refusal ("field: what it
    // expects", or message when one is given) and returns false. After a refusal, later reads
    // return false and leave their values alone.
    bool Whole(const char* field, std::string_view text, std::int32_t& value, std::int32_t min = 0,
               std::int32_t max = kMaxWhole, const char* message = nullptr);
    bool Number(const char* field, std::string_view text, double& value, double min = 0,
                double max = kMaxAmount, const char* message = nullptr);
    bool Price(const char* field, std::string_view text, double& value, double min = 0,
               double max = kMaxAmount, const char* message = nullptr);
    bool Time(const char* field, std::string_view text, std::int32_t& seconds);
    bool Code(const char* field, std::string_view text, std::string& code, std::size_t maxLength);
    bool Symbol(const char* field, std::string_view text, std::string& symbol,
                std::size_t maxLength);
    // A check the form makes itself (a name already in use): refused with message unless ok.
    bool Check(bool ok, const std::string& message);

    bool Ok() const { return m_refusal.empty(); }
    const std::string& Refusal() const { return m_refusal; }

private:
    bool Refuse(const char* field, const std::string& expects, const char* message);

    std::string m_refusal;
};

} // namespace core
