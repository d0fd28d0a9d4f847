// Reads arbitrary bytes as today's order log "OrdLog.LOA" and formats every row as the order
// flow window does. Only whole records become rows, the newest on top, and every text stays
// within its record field (its last byte ends it).
#include "MgmtRowSink.h"
#include "OrderFlowRows.h"
#include "TempFolder.h"
#include "st_OrderEvent.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Counts rows and checks each text against its column's field.
class CheckingSink : public MgmtRowSink
{
public:
    int InsertRow(int before) override
    {
        Require(before == -1 ? rows == 0 : before == 1);
        ++rows;
        return before == -1 ? 1 : before;
    }
    void DeleteRow(int) override { --rows; }
    void DeleteDataRows() override { rows = 0; }
    int GetRowCount() const override { return rows + 1; }
    void SetText(int row, int col, const std::string& text) override
    {
        Require(row == 1 && col >= 0 && col < OrderFlowRows::kColumnCount);
        static constexpr std::size_t kLimits[OrderFlowRows::kColumnCount] = {
            10, 4,  sizeof(st_OrderEvent::symb) - 1, 11, 13, sizeof(st_OrderEvent::route) - 1, 8,
            11, 11, sizeof(st_OrderEvent::note) - 1, 11};
        Require(text.size() <= kLimits[col]);
    }
    void SetRowKey(int, std::intptr_t) override {}
    void SetRowColours(int, COLORREF, COLORREF) override {}
    void RowsChanged(int, bool) override {}

    int rows = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static platform::TempFolder folder;
    const std::string path = folder.Path() + "/OrdLog.LOA";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CheckingSink sink;
    const int added = OrderFlowRows::LoadOrderLog(sink, path);
    Require(added == static_cast<int>(size / st_OrderEvent::kRecordSize));
    Require(sink.rows == added);
    return 0;
}
