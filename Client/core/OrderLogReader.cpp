/*
 * Works in two stages: Read turns a log into vectors of records, and Apply puts them in place of
 * what the stores held. Read tests a line's tag, length and id before parsing it, and the doubles
 * of the record afterwards. A rejected line costs only itself: its number is noted and reading
 * goes on.
 */
#include "OrderLogReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The first field after the tag, as a whole number above 0; 0 when it is anything else.
std::int32_t LineId(std::string_view line)
{
    std::size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return 0;
    line.remove_prefix(comma + 1);
    std::string_view text = line.substr(0, line.find(','));
    if (text.empty())
        return 0;
    std::int32_t id = 0;
    // from_chars takes no leading blank or '+', and the end check refuses "17x"; a number too big
    // for 32 bits sets ec.
    auto result = std::from_chars(text.data(), text.data() + text.size(), id);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return 0;
    return id > 0 ? id : 0;
}

// True when every double of record is finite.
bool NumbersFinite(const core::RecordFields& fields, const void* record)
{
    const auto* base = static_cast<const char*>(record);
    for (int i = 0; i < fields.Count(); ++i)
    {
        const core::Field& f = fields.At(i);
        if (f.kind != core::FieldKind::Double)
            continue;
        double value;
        std::memcpy(&value, base + f.offset, sizeof value);
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

} // namespace

core::OrderLogRead core::OrderLogReader::Read(std::istream& in)
{
    OrderLogRead read;
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        // getline removes only the LF of a CR LF line end.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() < 2 || line[0] != '%' || (line[1] != 'O' && line[1] != 'T'))
            continue;
        // A NUL would end the parse early and hide the rest of the line.
        if (line.size() > kMaxLine || line.find('\0') != std::string::npos || LineId(line) == 0)
        {
            read.badLines.push_back(number);
            continue;
        }
        if (line[1] == 'O')
        {
            // A new record for each line, so no field carries over from the line before.
            st_Order order{};
            order.ParseLogLine(line.c_str());
            if (NumbersFinite(st_Order::Fields(), &order))
                read.orders.push_back(order);
            else
                read.badLines.push_back(number);
        }
        else
        {
            st_Trade trade{};
            trade.ParseLogLine(line.c_str());
            if (NumbersFinite(st_Trade::Fields(), &trade))
                read.trades.push_back(trade);
            else
                read.badLines.push_back(number);
        }
    }
    // The loop also ends on a read error or a stream that never opened; only reaching the end
    // counts as complete.
    read.complete = in.eof() && !in.bad();
    return read;
}

bool core::OrderLogReader::Apply(const OrderLogRead& read)
{
    if (!read.Usable())
        return false;
    // Both stores are emptied even when read holds only one kind of record, so the Usable test has
    // to come first.
    FreeOrders();
    FreeTrades();
    for (const st_Order& order : read.orders)
        StoreOrder(order, st_Order::kFullMask);
    for (const st_Trade& trade : read.trades)
        trade.Upsert(st_Trade::kFullMask);
    return true;
}
