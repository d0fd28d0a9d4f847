// Script commands, configuration values and text files through every tokenizer reading, and
// the integer-list and price readers that take the same texts.
#include "CTokenizer.h"
#include "NumberFormat.h"
#include "TextHelpers.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the reading; the rest is the text.
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    text = text.c_str();
    std::string token;
    CTokenizer tokenizer(text.data());
    switch (data[0] % 6)
    {
    case 0:
        while (tokenizer.NextToken(token) != CTokenizer::kEnd)
        {
        }
        break;
    case 1:
        while (tokenizer.NextTokenQuoted(token) != CTokenizer::kEnd)
        {
        }
        break;
    case 2:
        while (tokenizer.NextField(',') || tokenizer.NextLine())
        {
        }
        break;
    case 3:
        while (tokenizer.ReadTo(token, " ;\"") ||
               text[static_cast<size_t>(tokenizer.GetPosition())])
        {
        }
        break;
    case 4: {
        int values[8];
        StrToIntList(text.c_str(), values, 8);
        ParseSignedInt(text.c_str());
        TrimStr(text.data());
        break;
    }
    default: {
        char buffer[kNumTextSize];
        PriceToStr(StrToPrice(text.c_str()), buffer);
        break;
    }
    }
    return 0;
}
