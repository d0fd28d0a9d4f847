// A plug-in for the host's tests: records every callback in a log the test reads through
// TestPlugInLog, answers packet sub-type 1 with a packet of its own and sub-type 2 with a
// waiting order through the exported services, throws when asked to, and offers two windows
// with settings; a P pressed in one sends packet sub-type 3. The TestPlugIn* functions let a
// test have the plug-in call its services.
#include "CPlugInBase.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

std::string g_log;
// The exported functions that call services go through this object, so CreatePlugIn must have run
// and the object must still exist.
CPlugInBase* g_plugIn = nullptr; // the latest object made

// The order that packet sub-type 2 sends.
struct OrderTemplate
{
    int account = 44;
    int trader = 5;
    std::string symbol = "IBM";
    std::string route;
    int qty = 100;
    double price = 0;
} g_order;

st_Order MakeOrder(const OrderTemplate& t)
{
    // Zeroed, so a field not set below is 0, the order id among them until a service fills it in.
    // snprintf cuts a text that is too long and still ends it with a zero.
    st_Order order{};
    order.Account = t.account;
    order.Trader = t.trader;
    std::snprintf(order.symb, sizeof order.symb, "%s", t.symbol.c_str());
    std::snprintf(order.route, sizeof order.route, "%s", t.route.c_str());
    order.qty = t.qty;
    order.price = t.price;
    order.StatusBit = st_Order::kBuy;
    return order;
}

void Log(const std::string& line)
{
    g_log += line;
    g_log += '\n';
}

class TestPlugIn : public CPlugInBase
{
public:
    void OnGuiPkg(void* connection, const char* packet) override
    {
        // Bytes 0 and 1 hold the length, low byte first, and bytes 4 and 5 the sub-type in the
        // same way: 44 and 1 give 44 + 256 = 300. The casts keep a byte above 127 from turning
        // negative.
        unsigned length =
            static_cast<unsigned char>(packet[0]) | static_cast<unsigned char>(packet[1]) << 8;
        unsigned subType =
            static_cast<unsigned char>(packet[4]) | static_cast<unsigned char>(packet[5]) << 8;
        Log("pkg " + std::to_string(subType) + " " + std::to_string(length) +
            (connection != nullptr ? " conn" : " noconn"));
        // Thrown after the packet is logged, so a test can still see that it arrived.
        if (subType == 99)
            throw std::runtime_error("bad packet");
        if (subType == 2)
        {
            st_Order order = MakeOrder(g_order);
            // Zeroed, so it logs as an empty text when the service writes nothing.
            char reply[100] = {};
            SendOrder(&order, reply, sizeof reply, 1);
            Log("order " + std::to_string(order.OrderID) + " " + reply);
        }
        if (subType == 1)
        {
            // Six header bytes and two of text make the length of 8 in the first byte. The
            // sub-type bytes stay 0, as SendPkg gets the 2 as an argument.
            char reply[8] = {8, 0, 0, 0, 0, 0, 'o', 'k'};
            Log("sent " + std::to_string(SendPkg(2, reply, 1)));
        }
    }
    const char* GetPlugWndName(int index) override
    {
        static const char* const names[] = {"PlugTicker", "PlugWindowWithALongName", nullptr};
        // Index 2 gives the null that ends the table; an index outside it gives null too.
        return index >= 0 && index < 3 ? names[index] : nullptr;
    }
    QWidget* CreatePlugWnd(const char* name, QWidget* parent, int id) override
    {
        Log(std::string("create ") + name + " " + std::to_string(id));
        // The long name matches just when cut to its first 19 characters: the full 23 that
        // GetPlugWndName returns would give null here.
        if (std::strcmp(name, "PlugTicker") != 0 && std::strcmp(name, "PlugWindowWithALong") != 0)
            return nullptr;
        return new QLabel(QString::fromLatin1(name), parent);
    }
    int OnGetOrder(st_Order* order, unsigned long flags) override
    {
        Log("order " + std::to_string(order->OrderID) + " " + std::to_string(flags) +
            ((order->StatusBit & st_Order::kOpen) ? " open" : ""));
        if (std::strcmp(order->symb, "THROW") == 0)
            throw std::runtime_error("bad order");
        return 0;
    }
    int OnGetTmSale(const char* symbol, double price, int size) override
    {
        char line[100];
        std::snprintf(line, sizeof line, "print %s %g %d", symbol, price, size);
        Log(line);
        return 0;
    }
    int OnGetLv1Quotes(const char* symbol, double bid, int bidSize, double ask,
                       int askSize) override
    {
        char line[100];
        std::snprintf(line, sizeof line, "lv1 %s %g %d %g %d", symbol, bid, bidSize, ask, askSize);
        Log(line);
        // An int and not a std::exception, unlike the throws in OnGuiPkg and OnGetOrder, so a
        // handler for std::exception alone would not catch it.
        if (std::strcmp(symbol, "THROW") == 0)
            throw 42;
        return 0;
    }
    int LoadSettings(QWidget* /*wnd*/, const char* data, int length) override
    {
        size_t size = strnlen(data, static_cast<size_t>(length));
        Log("load " + std::string(data, size) + " of " + std::to_string(length));
        // Returns the bytes used, with the closing zero when there is one: speed=3 in 8 bytes
        // gives 8, but in 7 bytes without the zero it gives 7.
        return static_cast<int>(size) + (static_cast<int>(size) < length ? 1 : 0);
    }
    int SaveSettings(QWidget* /*wnd*/, char* buffer, int max) override
    {
        const char settings[] = "speed=3";
        // The size counts the closing zero, so 8 bytes are needed. A smaller buffer is left
        // untouched and the result is 0.
        if (max < static_cast<int>(sizeof settings))
            return 0;
        std::memcpy(buffer, settings, sizeof settings);
        return sizeof settings;
    }
    int PreTranslateMessage(QEvent* event) override
    {
        Log("key " + std::to_string(event->type()));
        // The type is tested first, as the cast holds just for a key event.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_P)
        {
            char packet[9] = {9, 0, 0, 0, 0, 0, 'k', 'e', 'y'};
            SendPkg(3, packet, 1);
        }
        return 1;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) CPlugInBase* CreatePlugIn()
{
    g_plugIn = new TestPlugIn;
    return g_plugIn;
}

extern "C" __attribute__((visibility("default"))) const char* TestPlugInLog()
{
    // The pointer is good until the log next changes, so the caller has to copy a text it wants to
    // keep.
    return g_log.c_str();
}

extern "C" __attribute__((visibility("default"))) void TestPlugInClear()
{
    g_log.clear();
}

// The order that packet sub-type 2 makes the plug-in send.
extern "C" __attribute__((visibility("default"))) void TestPlugInSetOrder(int account, int trader,
                                                                          const char* symbol,
                                                                          const char* route,
                                                                          int qty, double price)
{
    // Replaces all six fields. The texts are copied into strings, so the caller's own may go
    // afterwards.
    g_order = {account, trader, symbol, route, qty, price};
}

// The plug-in sends that order itself; orderId receives the id the call gave it.
extern "C" __attribute__((visibility("default"))) int TestPlugInSendOrder(int wait, char* reply,
                                                                          int size, int* orderId)
{
    st_Order order = MakeOrder(g_order);
    int result = g_plugIn->SendOrder(&order, reply, size, wait);
    *orderId = order.OrderID;
    return result;
}

extern "C" __attribute__((visibility("default"))) int TestPlugInCancelOrder(int orderId)
{
    return g_plugIn->CancelOrder(orderId);
}

// Logs "retrieved <id> <user>" for every order of the account.
extern "C" __attribute__((visibility("default"))) int TestPlugInRetriveOrders(int account)
{
    // The callback captures nothing, so what it logs comes as arguments: with the 7 passed here
    // for user, order 12 is logged as "retrieved 12 7".
    return g_plugIn->RetriveOrders(
        account,
        [](st_Order* order, int, void*, int user) {
            Log("retrieved " + std::to_string(order->OrderID) + " " + std::to_string(user));
            return 0;
        },
        nullptr, 7);
}

extern "C" __attribute__((visibility("default"))) int
TestPlugInGetPosition(int account, const char* symbol, double* price)
{
    return g_plugIn->GetPosition(account, symbol, price);
}
