#pragma once
// The NOII list's decisions: the cells of an item's row by column heading, its line in
// "NOIIData.txt" and the log file itself; its desktop block is a ColumnWidthBlock. An item is the
// NOII fields of a symbol's record as the quote handler left them. GUI thread.

#include "AppendFile.h"

#include <array>
#include <cstddef>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

class CSymbolData;

class NoiiModel
{
public:
    static constexpr int kColumnCount = 10;
    static constexpr std::array<const char*, kColumnCount> kColumns = {
        "Symbol",    "Direction", "ImblShares", "PairedShares", "CurrRefPrice",
        "NearPrice", "FarPrice",  "CrossType",  "Arb",          "Time"};
    static constexpr const char* kFileName = "NOIIData.txt";

    // (column heading, text) of every cell of the item's row; time is the "Time" text.
    static std::vector<std::pair<std::string, std::string>> Cells(const CSymbolData& q,
                                                                  const std::string& time);
    // "symbol:ref:near:far:paired:imbalance:direction:cross:variation" and CR LF; the prices
    // as %g in the C locale, a flag byte of 0 as a blank.
    static std::string Line(const CSymbolData& q);
    // The local time of day of t, "HH:MM:SS".
    static std::string LocalTime(std::time_t t);
};

// "NOIIData.txt" kept open for appending while a NOII window lives. Every line goes out in
// one write, so lines already in the file are never touched and a crash leaves whole lines;
// a file that ends in a torn line gets the next line on a line of its own. A file that
// cannot be opened or written is logged once and the window works on. GUI thread.
class NoiiLog
{
public:
    bool Open(const std::string& path);
    bool IsOpen() const { return m_file.IsOpen(); }
    void Append(const std::string& line);

private:
    void ReportOnce(const char* what);

    platform::AppendFile m_file;
    std::string m_path;
    bool m_torn = false;
    bool m_reported = false;
};
