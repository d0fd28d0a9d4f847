/*
 * Converts a commission deal to and from messages 1033 and 1034. Both carry the same body, in
 * which flag bits decide which optional values are present, followed by the deal's paths. 1033 is
 * a single packet with four costs per path, while 1034 gives each path a length byte and five
 * costs and spreads them over as many packets as needed. The decoders append to `paths` without
 * clearing it, so the blocks of one deal can be read one after another.
 */
#include "SimDeal.h"

#include <stdexcept>

namespace simserver {

namespace {

constexpr int kPathsPerMessage = 52;

std::vector<uint8_t> Entry(const SimDealPath& p)
{
    WireWriter e(0);
    e.Byte(static_cast<uint8_t>(p.flag)).Str(p.name);
    for (int type = 0; type < 5; ++type)
        if (p.flag & (1 << type))
            e.Real(p.cost[type]);
    std::vector<uint8_t> bytes = e.Finish();
    // Drop the writer's length and type words: the entry's own length byte leads.
    std::vector<uint8_t> entry(bytes.begin() + 4, bytes.end());
    // The length does not count its own byte, which is why DecodeEntries places the end at start +
    // 1 + length.
    entry.insert(entry.begin(), static_cast<uint8_t>(entry.size()));
    return entry;
}

} // namespace

// The order of the fields is the wire format and has to match DecodeBody line by line. An unset
// value takes no space: flag 0x5 writes sharelmt and limitadj and none of the other optional ones.
void SimDeal::EncodeBody(WireWriter& w) const
{
    w.Int(id).Int(flag).Int(branch).Str(name).Int(parent);
    if (flag & 0x1)
        w.Int(sharelmt);
    if (flag & 0x2)
        w.Real(shareadj);
    if (flag & 0x4)
        w.Real(limitadj);
    if (flag & 0x8)
        w.Real(mktadj);
    if (flag & 0x10)
        w.Int(baseshare);
    if (flag & 0x20)
        w.Real(basecharge);
    if (flag & 0x40)
        w.Int(sharecap);
    if (flag & 0x80)
        w.Real(commcap);
    if (flag & 0x100)
        w.Real(valadj);
    if (flag & 0x200)
        w.Real(mnicomm);
    if (flag & 0x400)
        w.Int(sharecap1);
    if (flag & 0x800)
        w.Real(shareadj1);
    w.Real(symbolfee);
    w.Str(note).Int(dealInt);
}

void SimDeal::DecodeBody(WireReader& r)
{
    id = r.Int();
    flag = r.Int();
    branch = r.Int();
    name = r.Text(10);
    parent = r.Int();
    // Values whose bit is clear are set back to -1, so decoding into a used object leaves no old
    // ones behind.
    sharelmt = (flag & 0x1) ? r.Int() : -1;
    shareadj = (flag & 0x2) ? r.Real() : -1;
    limitadj = (flag & 0x4) ? r.Real() : -1;
    mktadj = (flag & 0x8) ? r.Real() : -1;
    baseshare = (flag & 0x10) ? r.Int() : -1;
    basecharge = (flag & 0x20) ? r.Real() : -1;
    sharecap = (flag & 0x40) ? r.Int() : -1;
    commcap = (flag & 0x80) ? r.Real() : -1;
    valadj = (flag & 0x100) ? r.Real() : -1;
    mnicomm = (flag & 0x200) ? r.Real() : -1;
    sharecap1 = (flag & 0x400) ? r.Int() : -1;
    shareadj1 = (flag & 0x800) ? r.Real() : -1;
    symbolfee = r.Real();
    note = r.Text(256);
    dealInt = r.Int();
}

std::vector<uint8_t> SimDeal::Message1033() const
{
    WireWriter w(1033);
    w.Byte(1);
    EncodeBody(w);
    // Paths after the 52nd are left out of this message.
    const int count = static_cast<int>(paths.size()) < kPathsPerMessage
                          ? static_cast<int>(paths.size())
                          : kPathsPerMessage;
    w.Byte(static_cast<uint8_t>(count));
    for (int n = 0; n < count; ++n)
    {
        const SimDealPath& p = paths[static_cast<std::size_t>(n)];
        w.Byte(static_cast<uint8_t>(p.flag)).Str(p.name);
        // The flag byte goes out whole although the fifth cost does not: flag 0x13 announces bits
        // 0, 1 and 4 but is followed by two costs. DecodePaths1033 ignores bit 4 in the same way.
        for (int type = 0; type < 4; ++type)
            if (p.flag & (1 << type))
                w.Real(p.cost[type]);
    }
    return w.Finish();
}

std::vector<std::vector<uint8_t>> SimDeal::Messages1034() const
{
    // Group the entries into messages first: the first message's count names them all.
    std::vector<std::vector<std::vector<uint8_t>>> groups(1);
    WireWriter first(1034);
    first.Byte(1).Byte(1).Byte(1).Word(0);
    EncodeBody(first);
    // `first` is written only to measure how much the body leaves for entries; the 1 is the count
    // byte. This trial must write the same fields as the real first message below.
    std::size_t room = WireWriter::kMaxPacket - first.Size() - 1;
    const std::size_t blockRoom = WireWriter::kMaxPacket - (4 + 2 + 4 + 1);
    for (const SimDealPath& p : paths)
    {
        std::vector<uint8_t> entry = Entry(p);
        // A message is full at 52 entries or when the next one no longer fits. Sixty short paths
        // that meet no size limit make two messages, of 52 and 8. The single group at the start
        // ensures that a deal without paths still sends its body.
        if (groups.back().size() == kPathsPerMessage || entry.size() > room)
        {
            groups.emplace_back();
            room = blockRoom;
        }
        room -= entry.size();
        groups.back().push_back(std::move(entry));
    }
    std::vector<std::vector<uint8_t>> messages;
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        WireWriter w(1034);
        if (g == 0)
        {
            w.Byte(1).Byte(1).Byte(static_cast<uint8_t>(groups.size()));
            const std::size_t lengthAt = w.Size();
            w.Word(0);
            EncodeBody(w);
            // The length covers the body alone, without its own two bytes: a word at offset 7 and
            // a size of 69 afterwards give 60.
            w.PatchWord(lengthAt, static_cast<uint16_t>(w.Size() - lengthAt - 2));
        }
        else
        {
            w.Byte(1).Byte(2).Int(id);
        }
        w.Byte(static_cast<uint8_t>(groups[g].size()));
        for (const auto& entry : groups[g])
            w.Raw(entry.data(), entry.size());
        messages.push_back(w.Finish());
    }
    return messages;
}

bool SimDeal::DecodeEntries(WireReader& r)
{
    const int count = r.Byte();
    for (int n = 0; n < count && !r.Bad(); ++n)
    {
        const std::size_t start = r.Position();
        const std::size_t end = start + 1 + r.Byte();
        SimDealPath p;
        p.flag = r.Byte();
        p.name = r.Text(10);
        for (int type = 0; type < 5; ++type)
            if ((p.flag & (1 << type)) && r.Position() < end)
                p.cost[type] = r.Real();
        // Each entry must be used up exactly, or the next would be read from the wrong place.
        // Paths appended before the failure remain.
        if (r.Position() != end)
            return false;
        paths.push_back(p);
    }
    return !r.Bad();
}

// These entries have no length byte, so the flag alone tells where the next begins. When the
// reader runs short, the path being read is still appended before false is returned.
bool SimDeal::DecodePaths1033(WireReader& r)
{
    const int count = r.Byte();
    for (int n = 0; n < count && !r.Bad(); ++n)
    {
        SimDealPath p;
        p.flag = r.Byte();
        p.name = r.Text(10);
        for (int type = 0; type < 4; ++type)
            if (p.flag & (1 << type))
                p.cost[type] = r.Real();
        paths.push_back(p);
    }
    return !r.Bad();
}

} // namespace simserver
