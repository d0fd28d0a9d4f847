#include "RecordFields.h"

namespace core {

void RecordFields::CopyFields(void* dst, const void* src, std::uint32_t mask) const
{
    auto* to = static_cast<char*>(dst);
    const auto* from = static_cast<const char*>(src);
    for (int i = 0; i < m_count; ++i)
    {
        if (!(mask & (1u << i)))
            continue;
        const Field& f = m_fields[i];
        if (f.kind == FieldKind::Text)
        {
            std::size_t n = strnlen(from + f.offset, f.width);
            if (n == f.width)
                --n; // an unterminated source loses its last byte rather than its terminator
            std::memcpy(to + f.offset, from + f.offset, n);
            to[f.offset + n] = '\0';
        }
        else if (f.width > 0)
        {
            std::memcpy(to + f.offset, from + f.offset, f.width);
        }
    }
}

std::uint32_t RecordFields::Compare(const void* a, const void* b) const
{
    const auto* left = static_cast<const char*>(a);
    const auto* right = static_cast<const char*>(b);
    std::uint32_t differ = 0;
    for (int i = 0; i < m_count; ++i)
    {
        const Field& f = m_fields[i];
        bool same;
        switch (f.kind)
        {
        case FieldKind::Text:
            same = std::strncmp(left + f.offset, right + f.offset, f.width) == 0;
            break;
        case FieldKind::Double:
            // By value, so 0.0 and -0.0 are the same price; identical bits are always the
            // same, so a NaN that did not change is not reported as a change.
            same = Load<double>(left + f.offset) == Load<double>(right + f.offset) ||
                   std::memcmp(left + f.offset, right + f.offset, f.width) == 0;
            break;
        case FieldKind::None:
            same = true;
            break;
        default:
            same = std::memcmp(left + f.offset, right + f.offset, f.width) == 0;
            break;
        }
        if (!same)
            differ |= 1u << i;
    }
    return differ;
}

} // namespace core
