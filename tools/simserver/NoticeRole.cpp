/*
 * Serves the notice logon: a type-100 packet is checked against the configured user and password,
 * and answered with a result, then the firm list and the notices if it was accepted. An accepted
 * logon is remembered in the session's state object, not in the role.
 */
#include "NoticeRole.h"

#include "Session.h"
#include "WireReader.h"
#include "WireWriter.h"

namespace simserver {

namespace {

// Marks a connection whose logon was accepted.
struct NoticeSessionState : SessionState
{
};

} // namespace

NoticeRole::NoticeRole(NoticeServerOptions options) : m_options(std::move(options)) {}

bool NoticeRole::IsLoggedOn(Session& session) const
{
    // The state's presence alone is the flag; it holds no data.
    return session.State<NoticeSessionState>() != nullptr;
}

std::vector<uint8_t> NoticeRole::LogonReply(int32_t result)
{
    return WireWriter(101).Int(result).Finish();
}

std::vector<uint8_t> NoticeRole::FirmList(const std::vector<NoticeFirm>& firms)
{
    WireWriter w(102);
    // The count is one byte, so the list must stay within 255 entries; Notices has the same limit.
    w.Byte(static_cast<uint8_t>(firms.size()));
    for (const auto& f : firms)
        w.Str(f.id).Str(f.host).Word(f.port);
    return w.Finish();
}

std::vector<uint8_t> NoticeRole::Notices(const std::vector<Notice>& notices)
{
    WireWriter w(103);
    w.Byte(static_cast<uint8_t>(notices.size()));
    for (const auto& n : notices)
        w.Int(n.id).Str(n.title).Str(n.text);
    return w.Finish();
}

std::vector<uint8_t> NoticeRole::Logout()
{
    return WireWriter(104).Finish();
}

void NoticeRole::OnPacket(Session& session, uint16_t type, std::span<const uint8_t> packet)
{
    if (type != 100)
        return;
    WireReader r(packet, 4);
    std::string user = r.Str();
    std::string password = r.Str();
    r.Int(); // the client's address
    // Checked after all three reads, so a packet with matching credentials but a bad address field
    // is refused too. A refusal leaves the session's state untouched.
    if (r.Bad() || user != m_options.user || password != m_options.password)
    {
        session.Send(LogonReply(0));
        return;
    }
    session.SetState(std::make_unique<NoticeSessionState>());
    session.Send(LogonReply(1));
    session.Send(FirmList(m_options.firms));
    session.Send(Notices(m_options.notices));
}

std::string NoticeRole::Describe(uint16_t type, std::span<const uint8_t> packet) const
{
    if (type == 100)
    {
        WireReader r(packet, 4);
        // Only the user name is put in the description, not the password behind it.
        return "logon " + r.Str();
    }
    return Role::Describe(type, packet);
}

} // namespace simserver
