#pragma once

#include <cstddef>

// A font as the configuration stores it: "face,height,width,weight,italic,underline,colour".
// A negative height means pixels. The seventh field is written but never read back.
struct FontDesc
{
    char faceName[32];
    int height;
    int width;
    int weight;
    unsigned char italic;
    unsigned char underline;
};

constexpr const char* kDefaultFontDesc = "Arial,-11,0,400,0,0,1240048";

// Fills font from text (the default spec when text is empty); 0 when one of the first six
// fields is missing (those read so far stay set).
int ParseFontDesc(FontDesc& font, const char* text);
int FormatFontDesc(const FontDesc& font, char* destination, std::size_t size);
