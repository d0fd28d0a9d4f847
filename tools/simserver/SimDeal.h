#pragma once

#include "WireReader.h"
#include "WireWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace simserver {

// One route's costs in a commission deal: flag bits 0-4 say which of the five costs are set,
// bit 7 is the yes/no flag.
struct SimDealPath
{
    int32_t flag = 0;
    std::string name;
    double cost[5] = {-1, -1, -1, -1, -1};
};

// A commission deal as the order server stores it: flag bits 0-11 say which optional values
// are set; unset ones are inherited from the parent deal.
struct SimDeal
{
    int32_t id = 0;
    int32_t flag = 0;
    int32_t branch = 0;
    std::string name;
    int32_t parent = 0;
    int32_t sharelmt = -1;
    double shareadj = -1, limitadj = -1, mktadj = -1;
    int32_t baseshare = -1;
    double basecharge = -1;
    int32_t sharecap = -1;
    double commcap = -1, valadj = -1, mnicomm = -1;
    int32_t sharecap1 = -1;
    double shareadj1 = -1;
    double symbolfee = 0;
    std::string note;
    int32_t dealInt = 0;
    std::vector<SimDealPath> paths;

    // The deal's fields as messages 1033 and 1034 carry them (level 5 and up: all of them).
    void EncodeBody(WireWriter& w) const;
    void DecodeBody(WireReader& r);

    // 1033 action 1: the body and at most 52 paths of four costs. Throws when the paths do
    // not fit one packet.
    std::vector<uint8_t> Message1033() const;
    // 1034 action 1: a first message (kind 1) with the body, then kind 2 blocks, each of at
    // most 52 paths of five costs within one packet.
    std::vector<std::vector<uint8_t>> Messages1034() const;
    // Paths of the 1034 entry form, appended; false when the reader ran short.
    bool DecodeEntries(WireReader& r);
    // Paths of the 1033 form.
    bool DecodePaths1033(WireReader& r);
};

} // namespace simserver
