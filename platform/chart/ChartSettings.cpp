/*
 * Packs a chart's settings into a block that carries its own length, and unpacks such a block
 * field by field. Write and Read go through the payload in one fixed order with nothing to name
 * the fields, so the two must change together and a new field goes at the end.
 */
#include "ChartSettings.h"

#include "LeAppender.h"
#include "LeReader.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Asks for one byte more than is left, so in itself ends up failed and the caller cannot read on
// from a broken block.
void Fail(LeReader& in)
{
    in.Skip(in.Remaining() + 1);
}

} // namespace

bool ChartSettings::IsInterval(int value)
{
    return std::find(std::begin(kIntervals), std::end(kIntervals), value) != std::end(kIntervals);
}

void ChartSettings::Write(std::string& out) const
{
    std::string payload;
    LeAppender p(payload);
    p.I32(kind);
    p.I32(interval);
    p.I32(barWidth);
    p.U8(crosshair ? 1 : 0);
    p.U8(volumePane ? 1 : 0);
    p.I32(volumePercent);
    const std::size_t n = std::min(account.size(), kMaxAccount);
    p.U8(static_cast<uint8_t>(n));
    p.Bytes(account.data(), n);

    LeAppender w(out);
    w.Bytes(kMagic, sizeof kMagic);
    w.U16(kVersion);
    w.U32(static_cast<uint32_t>(payload.size()));
    w.Bytes(payload.data(), payload.size());
}

bool ChartSettings::Read(LeReader& in)
{
    char magic[sizeof kMagic];
    in.Bytes(magic, sizeof magic);
    in.U16(); // a newer version adds fields at the end, which the length passes over
    const uint32_t length = in.U32();
    if (!in.Ok() || std::memcmp(magic, kMagic, sizeof magic) != 0 || length > kMaxPayload ||
        length > in.Remaining())
    {
        Fail(in);
        return false;
    }
    std::string payload(length, '\0');
    in.Bytes(payload.data(), length);

    LeReader p(payload.data(), payload.size());
    // Takes its four bytes even when the value is refused, so the next field still starts at the
    // right place; a payload that ends early leaves the field as it was.
    auto field32 = [&p](int& into, auto valid) {
        if (p.Remaining() < 4)
            return;
        int value = p.I32();
        if (valid(value))
            into = value;
    };
    auto flag = [&p](bool& into) {
        if (p.Remaining() >= 1)
            into = p.U8() != 0;
    };
    field32(kind, [](int v) { return v >= 0 && v <= 2; });
    field32(interval, [](int v) { return IsInterval(v); });
    field32(barWidth, [](int v) { return v >= kMinBarWidth && v <= kMaxBarWidth; });
    flag(crosshair);
    flag(volumePane);
    field32(volumePercent, [](int v) { return v >= 5 && v <= 60; });
    if (p.Remaining() >= 1)
    {
        const std::size_t n = p.U8();
        if (n <= kMaxAccount && n <= p.Remaining())
        {
            account.assign(n, '\0');
            p.Bytes(account.data(), n);
            // Cuts the name at its first zero byte: a stored length of 4 holding A, B, 0, C gives
            // "AB".
            account.resize(std::strlen(account.c_str()));
        }
    }
    return true;
}

} // namespace platform
