// Reads arbitrary bytes as an order-manager log file. Every record kept must have an id above
// 0, finite numbers and terminated texts, and every skipped line number must be a line of the
// input.
#include "OrderLogReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace {

template <class Record> void Check(const Record& record, std::int32_t id)
{
    if (id <= 0)
        __builtin_trap();
    const core::RecordFields& fields = Record::Fields();
    const auto* base = reinterpret_cast<const char*>(&record);
    for (int i = 0; i < fields.Count(); ++i)
    {
        const core::Field& f = fields.At(i);
        if (f.kind == core::FieldKind::Double)
        {
            double value;
            std::memcpy(&value, base + f.offset, sizeof value);
            if (!std::isfinite(value))
                __builtin_trap();
        }
        else if (f.kind == core::FieldKind::Text && !std::memchr(base + f.offset, 0, f.width))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    core::OrderLogRead read = core::OrderLogReader::Read(in);
    if (!read.complete)
        __builtin_trap();
    for (const st_Order& order : read.orders)
        Check(order, order.OrderID);
    for (const st_Trade& trade : read.trades)
        Check(trade, trade.TradeID);
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (int number : read.badLines)
        if (number < 1 || number > lines)
            __builtin_trap();
    return 0;
}
