// Reads arbitrary bytes as a record of the mail store and as the body of a mail message, and
// makes of each mail what the mail window shows: the item text, the lines and the reply.
// Every text must stay within what the record's fields can hold.
#include "CPacket.h"
#include "CServerClock.h"
#include "LeReader.h"
#include "MailRules.h"
#include "st_Mail.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextBytes = 4 * 256;

void Check(const st_Mail& mail)
{
    static const CServerClock clock;
    // Date, the three names and the labels.
    if (MailRules::ItemText(mail, clock).size() > 17 + 6 + 20 + 4 + 20 + 1 + 50)
        __builtin_trap();
    const std::string text = MailRules::FullText(mail);
    if (text.size() > kTextBytes)
        __builtin_trap();
    size_t chars = 0;
    for (const std::string& line : MailRules::Lines(mail))
    {
        if (line.find_first_of("\r\n") != std::string::npos)
            __builtin_trap();
        chars += line.size();
    }
    if (chars > text.size())
        __builtin_trap();
    // An empty first line, and one ">" more for each line end.
    if (MailRules::ReplyText(mail).size() > 2 + text.size() + 1 + text.size() / 2)
        __builtin_trap();
    if (MailRules::ReplySubject(mail).size() > 3 + 50)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    st_Mail stored;
    platform::LeReader in(data, size);
    if (stored.ReadRecord(in))
        Check(stored);

    // The same bytes as the body of a mail message, behind its length and type.
    if (size + 4 <= CPacket::kMaxPacket)
    {
        std::vector<char> packet(size + 4);
        const auto length = static_cast<std::uint16_t>(packet.size());
        const std::uint16_t type = 2010;
        std::memcpy(packet.data(), &length, 2);
        std::memcpy(packet.data() + 2, &type, 2);
        if (size > 0)
            std::memcpy(packet.data() + 4, data, size);
        CPacket pkt;
        pkt.Attach(packet.data(), 4);
        st_Mail received;
        received.Clear();
        if (received.Decode(pkt))
            Check(received);
    }
    return 0;
}
