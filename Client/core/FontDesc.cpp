/*
 * Converts between a FontDesc and its comma-separated text. Parsing clears the struct first, so
 * fields it does not reach stay zero, and works on a local copy because the split happens in
 * place.
 */
#include "FontDesc.h"

#include "TextHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int ParseFontDesc(FontDesc& font, const char* text)
{
    font = FontDesc{};
    if (!text || !*text)
        text = kDefaultFontDesc;
    char copy[100];
    // Text beyond 99 characters is cut off here, before the split.
    std::snprintf(copy, sizeof copy, "%s", text);
    char* fields[7];
    int count = 7;
    SplitInPlace(copy, ',', fields, count);
    if (count < 1)
        return 0;
    std::snprintf(font.faceName, sizeof font.faceName, "%s", fields[0]);
    // A stored description of the program's own format: its numbers are read by their leading
    // digits, as the configuration's readers read every number.
    int* numbers[] = {&font.height, &font.width, &font.weight};
    for (int i = 0; i < 3; ++i)
    {
        // Height, width and weight are fields 1 to 3. "Arial,-11" sets the height, then returns 0
        // at the width.
        if (count < i + 2)
            return 0;
        *numbers[i] = AtoiC(fields[i + 1]);
    }
    if (count < 5)
        return 0;
    font.italic = static_cast<unsigned char>(AtoiC(fields[4]));
    if (count < 6)
        return 0;
    font.underline = static_cast<unsigned char>(AtoiC(fields[5]));
    return 1;
}

int FormatFontDesc(const FontDesc& font, char* destination, std::size_t size)
{
    if (size == 0)
        return 1;
    // The precision of 32 stops the read at the end of the faceName array, even without a
    // terminator.
    std::snprintf(destination, size, "%.32s,%d,%d,%d,%d,%d,%d", font.faceName, font.height,
                  font.width, font.weight, font.italic, font.underline, 0);
    return 1;
}
