#pragma once
// Cuts the bytes received from the vendor into its messages (VendorWire.h), checking every
// length before use. A malformed or overlong message leaves the reader failed for good: the
// connection cannot be trusted after it. One per connection, on the connecting thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ambrel {

// One message from the vendor: the answer to a request, or an event.
struct VendorMessage
{
    enum class Kind
    {
        Result,
        Event,
    };
    Kind kind = Kind::Result;
    // Result: the request's call number, its HRESULT and value.
    std::uint32_t call = 0;
    std::int32_t result = 0;
    std::uint32_t value = 0;
    // Event: its DISPID and argument, a text or a number.
    std::int32_t dispid = 0;
    bool isText = false;
    std::string text;
    std::int32_t number = 0;
};

class VendorReader
{
public:
    enum class Status
    {
        Message,  // out holds the next message
        NeedMore, // no whole message yet
        Failed,   // the stream is malformed
    };

    void Feed(const char* data, std::size_t size);
    Status Next(VendorMessage& out);
    bool IsFailed() const { return m_failed; }
    // Bytes received and not yet taken as messages.
    std::size_t Buffered() const { return m_buffer.size() - m_start; }

private:
    bool Decode(const std::uint8_t* body, std::size_t size, VendorMessage& out) const;

    std::string m_buffer;
    std::size_t m_start = 0;
    bool m_failed = false;
};

} // namespace ambrel
