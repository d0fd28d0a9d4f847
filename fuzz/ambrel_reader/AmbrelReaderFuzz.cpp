// The bridge's reader of the vendor's messages over any bytes: the input after its first byte
// is fed whole to one reader and in pieces (of the first byte's size) to another. Both must
// take the same messages and end the same way, no text may be longer than a body, and a
// failed reader stays failed.
#include "VendorReader.h"
#include "VendorWire.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using ambrel::VendorMessage;
using ambrel::VendorReader;

std::string Describe(const VendorMessage& m)
{
    return std::to_string(static_cast<int>(m.kind)) + ' ' + std::to_string(m.call) + ' ' +
           std::to_string(m.result) + ' ' + std::to_string(m.value) + ' ' +
           std::to_string(m.dispid) + ' ' + std::to_string(m.isText) + ' ' +
           std::to_string(m.number) + ' ' + m.text + '\n';
}

// Takes every whole message; false once the reader has failed.
bool Drain(VendorReader& reader, std::string& taken)
{
    VendorMessage message;
    for (;;)
    {
        switch (reader.Next(message))
        {
        case VendorReader::Status::NeedMore:
            return true;
        case VendorReader::Status::Failed:
            return false;
        case VendorReader::Status::Message:
            if (message.text.size() > ambrel::wire::kMaxBody)
                std::abort();
            taken += Describe(message);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    VendorReader whole;
    whole.Feed(bytes, length);
    std::string wholeTaken;
    const bool wholeOk = Drain(whole, wholeTaken);

    VendorReader pieces;
    std::string piecesTaken;
    bool piecesOk = true;
    for (size_t at = 0; at < length; at += piece)
    {
        pieces.Feed(bytes + at, length - at < piece ? length - at : piece);
        const bool ok = Drain(pieces, piecesTaken);
        if (!piecesOk && ok)
            std::abort(); // a failed reader took more
        piecesOk = ok;
        if (pieces.Buffered() > 4 + ambrel::wire::kMaxBody + piece)
            std::abort();
    }
    if (wholeOk != piecesOk || wholeTaken != piecesTaken)
        std::abort();
    return 0;
}
