#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The field table of a trading record: one entry per field, in mask order (field i answers to
// bit i of the record's field mask). One table per record type drives clearing, copying and
// comparing under a mask and the wire form (the mask, then the fields of its set bits in
// ascending order), so no record hand-writes any of them. Tables are constant and shared by
// every thread; the operations touch only the records they are given.
namespace core {

enum class FieldKind : std::uint8_t
{
    Int,    // 32-bit signed
    Byte,   // 8-bit
    Word,   // 16-bit unsigned
    Double, // IEEE binary64
    Text,   // char[width], always zero-terminated
    Ints,   // int32[width / 4], each 32-bit signed on the wire
    None,   // a mask bit that carries no field
};

struct Field
{
    std::uint16_t offset;
    std::uint16_t width;
    FieldKind kind;
};

template <class T> constexpr Field MakeField(std::size_t offset)
{
    using M = std::remove_cv_t<T>;
    std::uint16_t at = static_cast<std::uint16_t>(offset);
    if constexpr (std::is_array_v<M> && std::is_same_v<std::remove_extent_t<M>, std::int32_t>)
        return {at, static_cast<std::uint16_t>(sizeof(M)), FieldKind::Ints};
    else if constexpr (std::is_array_v<M>)
    {
        static_assert(std::is_same_v<std::remove_extent_t<M>, char>, "text fields are char[N]");
        return {at, static_cast<std::uint16_t>(std::extent_v<M>), FieldKind::Text};
    }
    else if constexpr (std::is_same_v<M, std::int32_t>)
        return {at, 4, FieldKind::Int};
    else if constexpr (std::is_same_v<M, std::uint8_t>)
        return {at, 1, FieldKind::Byte};
    else if constexpr (std::is_same_v<M, std::uint16_t>)
        return {at, 2, FieldKind::Word};
    else
    {
        static_assert(std::is_same_v<M, double>, "unsupported field type");
        return {at, 8, FieldKind::Double};
    }
}

// Field entry of member m of record R; the kind and width follow from the member's type.
#define RECORD_FIELD(R, m) ::core::MakeField<decltype(R::m)>(offsetof(R, m))

// The entry of a mask bit that no field answers to: never copied, compared or carried.
constexpr Field NoField()
{
    return {0, 0, FieldKind::None};
}

class RecordFields
{
public:
    // maskBits: width of the mask on the wire, 32 or 16.
    template <std::size_t N>
    constexpr RecordFields(const Field (&fields)[N], int maskBits)
        : m_fields(fields), m_count(static_cast<int>(N)), m_maskBits(maskBits)
    {
        static_assert(N <= 32, "a field mask has 32 bits");
    }

    int Count() const { return m_count; }
    int MaskBits() const { return m_maskBits; }
    const Field& At(int i) const { return m_fields[i]; }
    // The mask with a bit for every field.
    std::uint32_t FullMask() const { return m_count == 32 ? 0xFFFFFFFFu : ((1u << m_count) - 1); }

    // Copies the fields of the set bits from src into dst; bits without a field are ignored.
    // A text is copied up to its terminator and stays terminated in dst.
    void CopyFields(void* dst, const void* src, std::uint32_t mask) const;
    // The mask of the fields whose values differ; texts compare as texts.
    std::uint32_t Compare(const void* a, const void* b) const;

    // Reads the mask, then the fields of its set bits into rec, over whatever rec held. A text
    // longer than its field is cut and terminated. False when the packet ran short (the packet
    // reports its own error): the caller must not store rec then.
    template <class Packet> bool Decode(void* rec, Packet& pkt, std::uint32_t& mask) const
    {
        mask = m_maskBits == 16 ? pkt.GetWord() : static_cast<std::uint32_t>(pkt.GetInt());
        return DecodeFields(rec, pkt, mask);
    }
    // Reads the fields of the set bits of a mask the caller already knows.
    template <class Packet> bool DecodeFields(void* rec, Packet& pkt, std::uint32_t mask) const
    {
        auto* base = static_cast<char*>(rec);
        for (int i = 0; i < m_count && !pkt.HasError(); ++i)
        {
            if (!(mask & (1u << i)))
                continue;
            const Field& f = m_fields[i];
            char* at = base + f.offset;
            switch (f.kind)
            {
            case FieldKind::Int:
                Store(at, static_cast<std::int32_t>(pkt.GetInt()));
                break;
            case FieldKind::Byte:
                Store(at, static_cast<std::uint8_t>(pkt.GetByte()));
                break;
            case FieldKind::Word:
                Store(at, static_cast<std::uint16_t>(pkt.GetWord()));
                break;
            case FieldKind::Double:
                Store(at, static_cast<double>(pkt.GetDouble()));
                break;
            case FieldKind::Text:
                pkt.GetStrBuf(at, f.width);
                break;
            case FieldKind::Ints:
                for (int n = 0; n < f.width; n += 4)
                    Store(at + n, static_cast<std::int32_t>(pkt.GetInt()));
                break;
            case FieldKind::None:
                break;
            }
        }
        return !pkt.HasError();
    }

    // Writes the mask, then the fields of its set bits.
    template <class Packet> void Encode(const void* rec, Packet& pkt, std::uint32_t mask) const
    {
        if (m_maskBits == 16)
            pkt.PutWord(static_cast<int>(mask & 0xFFFF));
        else
            pkt.PutInt(static_cast<std::int32_t>(mask));
        EncodeFields(rec, pkt, mask);
    }
    template <class Packet>
    void EncodeFields(const void* rec, Packet& pkt, std::uint32_t mask) const
    {
        const auto* base = static_cast<const char*>(rec);
        for (int i = 0; i < m_count; ++i)
        {
            if (!(mask & (1u << i)))
                continue;
            const Field& f = m_fields[i];
            const char* at = base + f.offset;
            switch (f.kind)
            {
            case FieldKind::Int:
                pkt.PutInt(Load<std::int32_t>(at));
                break;
            case FieldKind::Byte:
                pkt.PutByte(Load<std::uint8_t>(at));
                break;
            case FieldKind::Word:
                pkt.PutWord(Load<std::uint16_t>(at));
                break;
            case FieldKind::Double:
                pkt.PutDouble(Load<double>(at));
                break;
            case FieldKind::Text:
                pkt.PutStrN(at, static_cast<std::uint16_t>(strnlen(at, f.width)));
                break;
            case FieldKind::Ints:
                for (int n = 0; n < f.width; n += 4)
                    pkt.PutInt(Load<std::int32_t>(at + n));
                break;
            case FieldKind::None:
                break;
            }
        }
    }

private:
    template <class T> static void Store(char* at, T value)
    {
        std::memcpy(at, &value, sizeof value);
    }
    template <class T> static T Load(const char* at)
    {
        T value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }

    const Field* m_fields;
    int m_count;
    int m_maskBits;
};

// The operations every masked record offers, from its field table R::Fields(). An empty base:
// the record keeps its plain layout.
template <class R> struct FieldRecord
{
    void Clear() { std::memset(static_cast<void*>(Self()), 0, sizeof(R)); }
    void Assign(const R& other) { *Self() = other; }
    // Copies the fields of the set bits from other; the rest stay as they are.
    void CopyFields(const R& other, std::uint32_t mask)
    {
        R::Fields().CopyFields(Self(), &other, mask);
    }
    // The mask of the fields that differ from other.
    std::uint32_t Compare(const R& other) const { return R::Fields().Compare(Self(), &other); }

    // Reads one record; the mask read comes back through mask. 1, or 0 when the packet ran
    // short, and then the record must not be stored.
    template <class Packet> int Decode(Packet& pkt, std::uint32_t& mask)
    {
        return R::Fields().Decode(Self(), pkt, mask) ? 1 : 0;
    }
    template <class Packet> int Encode(Packet& pkt, std::uint32_t mask) const
    {
        R::Fields().Encode(Self(), pkt, mask);
        return 1;
    }

private:
    R* Self() { return static_cast<R*>(this); }
    const R* Self() const { return static_cast<const R*>(this); }
};

} // namespace core
