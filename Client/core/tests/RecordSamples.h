/*
 * Builds random test records from a field table: it walks the table, turns each offset into an
 * address inside the caller's record and writes there by field kind. The record must therefore be
 * of the type the table describes.
 */
#pragma once

#include "RecordFields.h"

#include <cstdint>
#include <cstring>
#include <random>

// Fills every field of a record from the generator: numbers of any value, texts of letters
// that leave room for their terminator.
inline void FillRandomRecord(const core::RecordFields& fields, void* record, std::mt19937& random)
{
    auto* base = static_cast<char*>(record);
    for (int i = 0; i < fields.Count(); ++i)
    {
        const core::Field& f = fields.At(i);
        char* at = base + f.offset;
        switch (f.kind)
        {
        case core::FieldKind::Int:
        case core::FieldKind::Byte:
        case core::FieldKind::Word:
        case core::FieldKind::Ints: {
            for (int n = 0; n < f.width; n += 4)
            {
                std::uint32_t v = random();
                // The last chunk is cut to the bytes left: a width of 6 takes 4 and then 2, so the
                // next field is not overwritten.
                std::memcpy(at + n, &v, f.width - n < 4 ? f.width - n : 4);
            }
            break;
        }
        case core::FieldKind::Double: {
            double v = std::uniform_real_distribution<double>(-1e6, 1e6)(random);
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case core::FieldKind::Text: {
            std::memset(at, 0, f.width);
            // The width must be at least 1. The length is at most width - 1, so the last zeroed
            // byte stays as terminator.
            auto length = random() % f.width;
            for (unsigned n = 0; n < length; ++n)
                at[n] = static_cast<char>('A' + random() % 26);
            break;
        }
        case core::FieldKind::None:
            break;
        }
    }
}
