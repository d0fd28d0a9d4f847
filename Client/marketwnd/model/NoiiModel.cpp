/*
 * Turns the NOII fields of a symbol's record into text and appends such lines to a log file. The
 * price and share helpers feed both the row's cells and the log line, so the two agree on number
 * format while differing in field order. The log remembers in m_torn whether the next append must
 * first break away from an unfinished line, and it reports its first failure, on opening or
 * writing, through the system log.
 */
#include "NoiiModel.h"

#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "NumberFormat.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

// The price slots of the record, in the order the quote server sends them.
constexpr int kFar = 0;
constexpr int kNear = 1;
constexpr int kReference = 2;

std::string G(double value)
{
    return core::FormatDouble(value, 'g', 6);
}

std::string Int64(int64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, value);
    return text;
}

std::string Flag(char flag)
{
    // A string built from a NUL would still hold one character, so a flag of 0 gives an empty
    // string instead.
    return flag != '\0' ? std::string(1, flag) : std::string();
}

} // namespace

std::vector<std::pair<std::string, std::string>> NoiiModel::Cells(const CSymbolData& q,
                                                                  const std::string& time)
{
    // Arb is the unsigned distance between these two: near 10.25 against reference 10.5 reads
    // "0.25", without telling which is higher.
    const double reference = q.m_noiiPrices[kReference];
    const double nearPrice = q.m_noiiPrices[kNear];
    return {
        {"Symbol", q.m_symbol},
        {"CurrRefPrice", G(reference)},
        {"NearPrice", G(nearPrice)},
        {"FarPrice", G(q.m_noiiPrices[kFar])},
        {"PairedShares", Int64(q.m_noiiShares)},
        {"ImblShares", Int64(q.m_imbalance)},
        {"Direction", Flag(q.m_noiiFlags[0])},
        {"CrossType", Flag(q.m_noiiFlags[1])},
        {"Arb", G(std::fabs(nearPrice - reference))},
        {"Time", time},
    };
}

std::string NoiiModel::Line(const CSymbolData& q)
{
    auto flag = [](char c) { return c != '\0' ? c : ' '; };
    std::string line = q.m_symbol;
    for (double price : {q.m_noiiPrices[kReference], q.m_noiiPrices[kNear], q.m_noiiPrices[kFar]})
        line += ":" + G(price);
    line += ":" + Int64(q.m_noiiShares) + ":" + Int64(q.m_imbalance);
    for (char c : q.m_noiiFlags)
    {
        line += ':';
        line += flag(c);
    }
    return line + "\r\n";
}

std::string NoiiModel::LocalTime(std::time_t t)
{
    const std::tm tm = platform::LocalTime(t);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

bool NoiiLog::Open(const std::string& path)
{
    m_path = path;
    // A line cut short by a crash is left as it is; the next one starts on a fresh line.
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        // Opening at the end makes tellg the file's size; a missing or empty file has no last byte
        // to test.
        if (in && in.tellg() > 0)
        {
            in.seekg(-1, std::ios::end);
            m_torn = in.get() != '\n';
        }
    }
    if (!m_file.Open(path))
    {
        ReportOnce("opened");
        return false;
    }
    return true;
}

void NoiiLog::Append(const std::string& line)
{
    if (!m_file.IsOpen())
        return;
    // The line break and the line go out in one write, and its success clears the mark again.
    const bool written = m_torn ? m_file.Write("\r\n" + line) : m_file.Write(line);
    // A failed write may have left part of the line.
    m_torn = !written;
    if (!written)
        ReportOnce("written");
}

void NoiiLog::ReportOnce(const char* what)
{
    if (m_reported)
        return;
    m_reported = true;
    GetSystem().WriteLog(0, LOG_ERROR, "%s cannot be %s: NOII items are not logged", m_path.c_str(),
                         what);
}
