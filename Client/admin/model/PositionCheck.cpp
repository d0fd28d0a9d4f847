/*
 * Compares a position file's lines with a private copy of the system's overnight positions and
 * turns result rows back into corrections. One comparison stores the options, loads the filter and
 * then copies the positions, in that order, because the copying already asks both. Each file line
 * that finds its position takes it out of the copy, so what is left at the end is what the file
 * lacks. The results are rows of plain text, and the correcting half parses those cells again.
 */
#include "PositionCheck.h"

#include "CCritLock.h"
#include "COrderSession.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "TextHelpers.h"
#include "st_Trader.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Average costs closer than this are the same.
constexpr double kCostTolerance = 1e-7;

std::string Int(int value)
{
    return std::to_string(value);
}

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

const std::string& Cell(const PositionCheck::Row& row, std::size_t column)
{
    // One shared empty string lets a short row return a reference too, so a missing cell reads as
    // blank.
    static const std::string kEmpty;
    return column < row.size() ? row[column] : kEmpty;
}

bool IsFilterSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ';' || c == ',' || c == '\r';
}

void AppendRows(std::string& out, const std::vector<PositionCheck::Row>& rows, std::size_t columns)
{
    for (const PositionCheck::Row& row : rows)
    {
        for (std::size_t i = 0; i < columns; ++i)
        {
            if (i)
                out += ',';
            out += Cell(row, i);
        }
        out += "\r\n";
    }
}

} // namespace

void PositionCheck::LoadAccFilter(std::string_view text)
{
    m_filter.clear();
    while (!text.empty())
    {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // On the last line end is npos, and npos + 1 wraps to 0: substr would hand back the same
        // text and the loop would not finish.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        std::size_t first = 0;
        while (first < line.size() && IsFilterSeparator(line[first]))
            ++first;
        std::size_t last = first;
        while (last < line.size() && !IsFilterSeparator(line[last]))
            ++last;
        // The length test comes first, since a blank line has no line[first]. " ABC;note" stores
        // "ABC", and a repeated name is stored once.
        if (last > first && line[first] != '#')
            m_filter.emplace(line.substr(first, last - first));
    }
}

bool PositionCheck::Passes(const std::string& account) const
{
    // With include off, an empty filter lets every account through; with include on, it lets none
    // through.
    return m_filter.count(account) != 0 ? m_options.include : !m_options.include;
}

void PositionCheck::CollectPositions()
{
    m_positions.clear();
    // The store stays locked for the whole walk, which follows its nodes and pointers. Copying the
    // positions lets the comparison run after the lock is released.
    ScopedLock<CLockedIntMap<st_Position*>> hold(PositionStore);
    for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
    {
        const st_Position& position = *node->value;
        const st_Account* account = GetAccount(position.AccountId);
        if (account == nullptr || position.InitShare == 0 || account->IsTraining())
            continue;
        std::string name(FieldText(account->AccName));
        if (Passes(name))
            m_positions[name].push_back(position);
    }
}

const st_Position* PositionCheck::FindPosition(const std::string& account, const char* symbol,
                                               int type) const
{
    auto it = m_positions.find(account);
    if (it == m_positions.end())
        return nullptr;
    for (const st_Position& position : it->second)
    {
        if (position.PosType == type &&
            std::strncmp(position.Symbol, symbol, sizeof position.Symbol) == 0)
            return &position;
    }
    return nullptr;
}

void PositionCheck::Reset()
{
    mismatches.clear();
    systemOnly.clear();
    fileOnly.clear();
}

void PositionCheck::Compare(PositionFile::Kind kind, const PositionFile& file,
                            std::string_view filterText, const Options& options)
{
    Reset();
    m_options = options;
    LoadAccFilter(filterText);
    CollectPositions();
    const bool saved = kind == PositionFile::Kind::Saved;
    for (const PositionFileLine& line : file.lines)
    {
        // The filter covers file lines as well; without this, an account left out of m_positions
        // would have its lines taken for ones the system lacks.
        if (!Passes(line.account))
            continue;
        const std::string type = Int(line.type);
        if (const st_Position* found = FindPosition(line.account, line.symbol, line.type))
        {
            const bool costDiffers = saved && options.avgCost &&
                                     std::fabs(line.price - found->PosDouble5) > kCostTolerance;
            if (found->InitShare != line.shares || costDiffers)
                mismatches.push_back({line.account, line.symbol, type, Int(found->InitShare),
                                      Int(line.shares), saved ? Format("%g", line.price) : ""});
            // The row is written before this, because erasing invalidates found. A second file
            // line with the same account, symbol and type then finds nothing and is treated as one
            // the system lacks, unless the system held two.
            std::vector<st_Position>& held = m_positions[line.account];
            held.erase(held.begin() + (found - held.data()));
            if (held.empty())
                m_positions.erase(line.account);
            continue;
        }
        // A saved file's line is listed even for an unknown account; the other kinds drop such a
        // line unless showAll is set.
        if (saved || options.showAll || GetAccountByName(line.account.c_str()) != nullptr)
            fileOnly.push_back({line.account, line.symbol, type, Int(line.shares),
                                Format(saved ? "%g" : "%.3f", line.price)});
    }
    for (const auto& [name, held] : m_positions)
    {
        for (const st_Position& position : held)
            systemOnly.push_back({name, std::string(FieldText(position.Symbol)),
                                  Int(position.PosType), Int(position.InitShare)});
    }
    m_positions.clear();
    m_filter.clear();
}

std::string PositionCheck::MismatchReport(const std::vector<Row>& mismatch,
                                          const std::vector<Row>& system,
                                          const std::vector<Row>& file)
{
    std::string out = "MisMatch:\r\n";
    AppendRows(out, mismatch, 5);
    out += "\r\nWe have:\r\n";
    AppendRows(out, system, 4);
    out += "\r\nWe Missed:\r\n";
    AppendRows(out, file, 5);
    return out;
}

bool PositionCheck::HasAuthority()
{
    const st_Trader& trader = GetSystem().GetLogonTrader();
    return trader.IsAdmin() && trader.BranchId == 0;
}

bool PositionCheck::RowToUpdate(List list, const Row& row, st_Position& position,
                                std::vector<std::string>* messages)
{
    // Zeroing comes first because the cases below rely on 0 in the fields they do not fill. After
    // a false return position may be partly filled.
    position = st_Position{};
    const std::string& name = Cell(row, 0);
    const st_Account* account = GetAccountByName(name.c_str());
    if (account == nullptr)
    {
        if (list == List::FileOnly && messages)
            messages->push_back("insert Position:Can not find account " + name);
        return false;
    }
    const std::string& symbol = Cell(row, 1);
    std::int32_t type = 0;
    if (symbol.empty() || symbol.size() >= sizeof position.Symbol ||
        !core::ReadWhole(Cell(row, 2), 1, 3, type))
        return false;
    position.AccountId = account->AccountId;
    position.PosInt3 = account->AccInt2;
    CopyText(position.Symbol, sizeof position.Symbol, symbol.c_str());
    position.PosType = static_cast<std::uint8_t>(type);
    // The cells hold what the comparison wrote; a cell that is no number builds nothing.
    std::int32_t our = 0;
    const auto shares = [&](std::size_t column) {
        return core::ReadWhole(Cell(row, column), 1, core::kMaxWhole, position.InitShare);
    };
    // An empty cell leaves the cost at 0 and still counts as readable; SendRows then keeps a
    // mismatch's cost out of the mask.
    const auto cost = [&](std::size_t column) {
        const std::string& text = Cell(row, column);
        return text.empty() ||
               core::ReadNumber(text, -core::kMaxAmount, core::kMaxAmount, position.PosDouble5);
    };
    switch (list)
    {
    // The system's shares are read only as a test: unless they are a whole number from 1 up the
    // row builds nothing, and the value itself is not used.
    case List::Mismatch:
        // "Their" is what the file holds, after its sign rule.
        return core::ReadWhole(Cell(row, kMisOur), 1, core::kMaxWhole, our) &&
               core::ReadWhole(Cell(row, kMisTheir), -core::kMaxWhole, core::kMaxWhole,
                               position.InitShare) &&
               cost(kMisAvg);
    case List::SystemOnly:
        // InitShare is still 0 from the reset, and sending that 0 is how a position the file lacks
        // is deleted.
        return true;
    case List::FileOnly:
        return shares(kFileTheir) && cost(kFilePrice);
    }
    return false;
}

int PositionCheck::SendRows(List list, const std::vector<Row>& rows, bool avgCost,
                            std::vector<std::string>& messages)
{
    int sent = 0;
    for (const Row& row : rows)
    {
        st_Position position;
        // An unknown account in a file-only row yields two messages, the one naming it from
        // RowToUpdate and the general one below; rows of the other lists are skipped silently.
        if (!RowToUpdate(list, row, position, &messages))
        {
            if (list == List::FileOnly)
                messages.push_back("Error in Insert Positon");
            continue;
        }
        // 63 is 31 plus the bit 32 for the average cost. A file-only row keeps the full mask, so a
        // new position gets its price along with its shares.
        std::uint32_t mask = kSharesCostMask;
        // A mismatch carries an average cost only from a saved-positions file; without one
        // the system's initial cost is kept rather than overwritten with 0.
        if (list == List::SystemOnly ||
            (list == List::Mismatch && (!avgCost || Cell(row, kMisAvg).empty())))
            mask = kSharesMask;
        sent += COrderSession().SendPosition(position, mask);
    }
    return sent;
}
