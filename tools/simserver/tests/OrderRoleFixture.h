#pragma once
// A test fixture running the order server of the fixture broker on a loopback port, with the
// client steps most tests of it take.

#include "OrderRole.h"
#include "SimServer.h"
#include "TestClient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace simserver::test {

class OrderRoleFixture : public testing::Test
{
protected:
    // Starts the server on a port the system picks.
    void StartServer(const OrderServerOptions& options)
    {
        auto role = std::make_unique<OrderRole>(broker, market, options);
        orders = role.get();
        server = std::make_unique<SimServer>(std::move(role));
        ASSERT_TRUE(server->Start(0));
    }

    void LogOn(TestClient& c, const char* user = "trader1", const char* password = "pass1")
    {
        ASSERT_TRUE(c.Connect(server->Port()));
        c.Send(OrderLogon(user, password));
        auto reply = c.NextOfType(2);
        ASSERT_TRUE(reply);
        ASSERT_EQ((*reply)[4], 1);
    }

    // Every packet up to the echo of a heartbeat sent after `request`.
    static std::vector<std::vector<uint8_t>> Exchange(TestClient& c,
                                                      const std::vector<uint8_t>& request)
    {
        c.Send(request);
        c.Send(OrderHeartbeat(-1));
        std::vector<std::vector<uint8_t>> out;
        auto end = WireWriter(8).Int(-1).Finish();
        while (auto p = c.Next())
        {
            if (*p == end)
                break;
            out.push_back(*p);
        }
        return out;
    }

    std::shared_ptr<FixtureBroker> broker = std::make_shared<FixtureBroker>();
    std::shared_ptr<Market> market = std::make_shared<Market>();
    std::unique_ptr<SimServer> server;
    OrderRole* orders = nullptr;
};

} // namespace simserver::test
