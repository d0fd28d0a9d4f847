#include "UpdateRole.h"

#include "SimServer.h"
#include "TempFolder.h"
#include "TestClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <zlib.h>

namespace simserver {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

Bytes Message(const std::string& text)
{
    Bytes out{static_cast<uint8_t>(text.size()), static_cast<uint8_t>(text.size() >> 8), 0, 0};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

Bytes Int(int32_t value)
{
    auto u = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// Reads exactly n bytes within a time-out; fewer when the peer closed or nothing came.
Bytes ReadExactly(TestClient& c, size_t n)
{
    Bytes out(n);
    asio::io_context& io = static_cast<asio::io_context&>(c.Socket().get_executor().context());
    size_t got = 0;
    bool done = false;
    asio::async_read(c.Socket(), asio::buffer(out), [&](const asio::error_code&, size_t k) {
        got = k;
        done = true;
    });
    io.restart();
    io.run_for(2s);
    if (!done)
    {
        c.Socket().cancel();
        io.restart();
        io.run();
    }
    out.resize(got);
    return out;
}

int32_t ReadInt(TestClient& c)
{
    Bytes b = ReadExactly(c, 4);
    if (b.size() != 4)
        return INT32_MIN;
    return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

std::string ReadMessage(TestClient& c)
{
    int32_t n = ReadInt(c);
    Bytes b = n > 0 ? ReadExactly(c, static_cast<size_t>(n)) : Bytes{};
    return std::string(b.begin(), b.end());
}

class UpdateRoleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UpdateServerOptions o;
        o.accounts = {{"firm", "secret"}};
        o.latestVersion = "1.0.0.2";
        o.scripts["1.0.0.1"] = "UpdateFile pelmora 1\r\n";
        for (int i = 0; i < 25000; ++i)
            file.push_back(static_cast<uint8_t>(i * 7));
        o.files["sub\\lib.so"] = file;
        auto r = std::make_unique<UpdateRole>(o);
        role = r.get();
        server = std::make_unique<SimServer>(std::move(r));
        ASSERT_TRUE(server->Start(0));
    }

    Bytes file;
    UpdateRole* role = nullptr;
    std::unique_ptr<SimServer> server;
};

TEST_F(UpdateRoleTest, ServesTheScriptAndAFileFromItsResumeOffsetInCompressedChunks)
{
    TestClient c;
    ASSERT_TRUE(c.Connect(server->Port()));
    c.Send(Message("firm\nsecret\n"));
    Bytes reply = Message("y:pelmora:1.0.0.2");
    EXPECT_EQ(ReadExactly(c, reply.size()), reply);
    c.Send(Message("1.0.0.1"));
    EXPECT_EQ(ReadMessage(c), "UpdateFile pelmora 1\r\n");

    Bytes request = Message("sub/lib.so");
    Bytes resume = Int(3000);
    request.insert(request.end(), resume.begin(), resume.end());
    c.Send(request);
    ASSERT_EQ(ReadInt(c), 3);
    Bytes received;
    for (int i = 0; i < 3; ++i)
    {
        int32_t length = ReadInt(c);
        ASSERT_GT(length, 0);
        ASSERT_LE(length, 10100);
        Bytes compressed = ReadExactly(c, static_cast<size_t>(length));
        Bytes plain(10000);
        uLongf size = plain.size();
        ASSERT_EQ(uncompress(plain.data(), &size, compressed.data(), compressed.size()), Z_OK);
        received.insert(received.end(), plain.begin(), plain.begin() + static_cast<long>(size));
    }
    EXPECT_EQ(received, Bytes(file.begin() + 3000, file.end()));

    UpdateTraffic t = role->Traffic();
    EXPECT_EQ(t.connections, 1);
    ASSERT_EQ(t.logons.size(), 1u);
    EXPECT_EQ(t.logons[0].user, "firm");
    EXPECT_EQ(t.logons[0].password, "secret");
    EXPECT_EQ(t.versions, std::vector<std::string>{"1.0.0.1"});
    ASSERT_EQ(t.requests.size(), 1u);
    EXPECT_EQ(t.requests[0].path, "sub/lib.so");
    EXPECT_EQ(t.requests[0].resume, 3000);
    EXPECT_EQ(t.chunksSent, 3);
}

TEST_F(UpdateRoleTest, AnUnknownUserGetsNAndAWrongPasswordP)
{
    for (auto [logon, reply] : {std::pair{"nobody\nsecret\n", "n"}, {"firm\nwrong\n", "p"}})
    {
        TestClient c;
        ASSERT_TRUE(c.Connect(server->Port()));
        c.Send(Message(logon));
        EXPECT_EQ(ReadMessage(c), reply) << logon;
    }
}

TEST(UpdateRelease, ReadsAccountsScriptsAndFilesFromAFolder)
{
    platform::TempFolder release;
    std::filesystem::create_directories(release / "scripts");
    std::filesystem::create_directories(release / "files/sub");
    platform::WriteWholeFile(release / "release.txt",
                             "# the demo release\r\nmain pelmora\nlatest 1.0.0.9\n"
                             "account firm secret\naccount other pw\n");
    platform::WriteWholeFile(release / "scripts/1.0.0.0", "UpdateFile sub\\a.so 0\n");
    platform::WriteWholeFile(release / "files/sub/a.so", "bytes");

    UpdateServerOptions o;
    std::string error;
    ASSERT_TRUE(LoadUpdateRelease(release.Path(), o, error)) << error;
    EXPECT_EQ(o.mainProgram, "pelmora");
    EXPECT_EQ(o.latestVersion, "1.0.0.9");
    ASSERT_EQ(o.accounts.size(), 2u);
    EXPECT_EQ(o.accounts[1].user, "other");
    EXPECT_EQ(o.scripts.at("1.0.0.0"), "UpdateFile sub\\a.so 0\n");
    EXPECT_EQ(o.files.at("sub/a.so"), (Bytes{'b', 'y', 't', 'e', 's'}));

    platform::WriteWholeFile(release / "release.txt", "mian pelmora\n");
    EXPECT_FALSE(LoadUpdateRelease(release.Path(), o, error));
    EXPECT_EQ(error, "release.txt: unknown line: mian pelmora");
}

} // namespace
} // namespace simserver
