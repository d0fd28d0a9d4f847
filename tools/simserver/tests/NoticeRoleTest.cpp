/*
 * Starts a server with one firm and one notice for each test and compares its replies byte for
 * byte, so that any change of the wire format shows. A good logon brings the result, the firms and
 * the notices in that order; a refused one brings only the result.
 */
#include "NoticeRole.h"

#include "SimServer.h"
#include "TestClient.h"

#include <gtest/gtest.h>

namespace simserver {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

class NoticeRoleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        NoticeServerOptions o;
        o.firms = {{"F1", "10.0.0.1", 7001}};
        o.notices = {{5, "Hi", "Text"}};
        server = std::make_unique<SimServer>(std::make_unique<NoticeRole>(o));
        ASSERT_TRUE(server->Start(0));
    }

    static Bytes Logon(const char* user, const char* password)
    {
        return WireWriter(100).Str(user).Str(password).Int(0x0100007F).Finish();
    }

    std::unique_ptr<SimServer> server;
};

TEST_F(NoticeRoleTest, FixedLogonGetsResultFirmsAndNoticesAsGoldenBytes)
{
    TestClient c;
    ASSERT_TRUE(c.Connect(server->Port()));
    c.Send(Logon("ZOLT", "ZOLT"));
    // The first two bytes are the packet's whole length, low byte first and counting themselves: 8
    // here.
    EXPECT_EQ(c.Next(), (Bytes{0x08, 0x00, 0x65, 0x00, 0x01, 0x00, 0x00, 0x00}));
    // The port closes the packet, low byte first: 0x1B59 is 7001.
    EXPECT_EQ(c.Next(), (Bytes{0x13, 0x00, 0x66, 0x00, 0x01, 0x02, 'F', '1', 0x08, '1', '0', '.',
                               '0', '.', '0', '.', '1', 0x59, 0x1B}));
    EXPECT_EQ(c.Next(), (Bytes{0x11, 0x00, 0x67, 0x00, 0x01, 0x05, 0x00, 0x00, 0x00, 0x02, 'H', 'i',
                               0x04, 'T', 'e', 'x', 't'}));
}

TEST_F(NoticeRoleTest, OtherCredentialsAreRefusedAndLogoutCanBePushed)
{
    TestClient c;
    ASSERT_TRUE(c.Connect(server->Port()));
    c.Send(Logon("ZOLT", "nope"));
    EXPECT_EQ(c.Next(), NoticeRole::LogonReply(0));
    // Neither firms nor notices follow a refusal, yet the connection stays open, as the pushed
    // logout still arrives.
    EXPECT_FALSE(c.Next(100ms));
    server->Push(NoticeRole::Logout());
    EXPECT_EQ(c.Next(), (Bytes{0x04, 0x00, 0x68, 0x00}));
}

} // namespace
} // namespace simserver
