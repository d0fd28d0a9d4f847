#pragma once

#include "Role.h"

#include <cstdint>
#include <string>
#include <vector>

namespace simserver {

struct NoticeFirm
{
    std::string id;
    std::string host;
    uint16_t port = 0;
};

struct Notice
{
    int32_t id = 0;
    std::string title;
    std::string text;
};

struct NoticeServerOptions
{
    std::string user = "ZOLT";
    std::string password = "ZOLT";
    std::vector<NoticeFirm> firms;
    std::vector<Notice> notices;
};

// The notice server: checks the fixed logon, answers with the result, the firm table
// (firm id to order-server host and port) and the notices. Runs on its server's I/O thread.
class NoticeRole : public Role
{
public:
    explicit NoticeRole(NoticeServerOptions options);

    const char* Name() const override { return "notice"; }
    bool IsLogon(uint16_t type) const override { return type == 100; }
    bool IsHeartbeat(uint16_t /*type*/) const override { return false; }
    bool IsLoggedOn(Session& session) const override;
    void OnPacket(Session& session, uint16_t type, std::span<const uint8_t> packet) override;
    std::string Describe(uint16_t type, std::span<const uint8_t> packet) const override;

    static std::vector<uint8_t> LogonReply(int32_t result);
    static std::vector<uint8_t> FirmList(const std::vector<NoticeFirm>& firms);
    static std::vector<uint8_t> Notices(const std::vector<Notice>& notices);
    static std::vector<uint8_t> Logout();

private:
    NoticeServerOptions m_options;
};

} // namespace simserver
