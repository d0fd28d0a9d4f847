// Reads arbitrary bytes as the order log "OrdLog.LOA" and turns every whole record into the
// trade log's row texts. Only whole records are read, and every text stays within its field:
// the fixed texts within their record fields, the numbers within what their formats print.
#include "CSystem.h"
#include "TempFolder.h"
#include "TradeLogRow.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static platform::TempFolder folder;
    const std::string path = folder.Path() + "/OrdLog.LOA";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const auto events = CSystem::ReadOrdLog(path);
    Require(events.size() == size / st_OrderEvent::kRecordSize);
    for (const st_OrderEvent& event : events)
    {
        const auto texts = TradeLogRow::Texts(event);
        Require(texts[0].size() <= 10); // the longest event name, "ReplaceRej"
        Require(texts[1] == "Buy" || texts[1] == "Shrt" || texts[1] == "Sell");
        Require(texts[2].size() <= sizeof event.symb);
        Require(texts[3].size() <= 11);
        Require(texts[4].size() <= 13);
        Require(texts[5].size() <= sizeof event.route);
        Require(texts[6].size() <= 8);
        Require(texts[7].size() <= 11);
        Require(texts[8].size() <= sizeof event.note);
    }
    return 0;
}
