#pragma once
/// @file
/// The plug-in interface. A plug-in is a shared library built with the same compiler and the
/// same Qt as Pelmora. It exports
///
///     extern "C" CPlugInBase* CreatePlugIn();
///
/// which returns an object of a class derived from CPlugInBase. Pelmora loads the library at
/// start-up with every symbol resolved at once, keeps the object for the whole run and never
/// unloads the library. The class and its services are exported by the Pelmora executable; a
/// plug-in links against them when it is loaded.
///
/// Everything here runs on the GUI thread: the callbacks are called there, and the services
/// must be called there (from a callback or from one of the plug-in's windows).

#include "st_Order.h"

#include <cstddef>

class QEvent;
class QWidget;

static_assert(sizeof(st_Order) == 208, "plug-ins receive the 208-byte order record whole");
static_assert(offsetof(st_Order, OrderID) == 0 && offsetof(st_Order, OrderInt30) == 200);

/// Base class of every plug-in object. The constructor registers the object for order changes,
/// level 1 updates and time-and-sale prints; the destructor removes the registrations. The
/// class has no data of its own: a copy is not registered, and assignment copies nothing.
class CPlugInBase
{
public:
    /// The type of the order server's plug-in packets.
    static constexpr unsigned short kPacketType = 3000;
    /// Packets a plug-in may send: the 6-byte header at least, 2,048 bytes at most.
    static constexpr int kMinPacket = 6;
    static constexpr int kMaxPacket = 2048;
    /// The control id a hosted window is created with.
    static constexpr int kWndId = 0xE900;

    /// Callback of RetriveOrders: (order, 0, context, user).
    using OrderCallback = int (*)(st_Order* order, int reserved, void* context, int user);

    CPlugInBase();
    CPlugInBase(const CPlugInBase& other);
    CPlugInBase& operator=(const CPlugInBase& other);

    /// A packet of type 3000 from the order server. connection identifies the order-server
    /// connection; packet is the whole packet: u16 total length, u16 type 3000, u16 the
    /// plug-in's sub-type at byte 4, then the plug-in's data.
    virtual void OnGuiPkg(void* connection, const char* packet);
    /// The name of the plug-in's window kind index (0 to 9); null after the last.
    virtual const char* GetPlugWndName(int index);
    /// Creates the named window as a child of parent; null when the name is not this
    /// plug-in's. The host gives the window its size and deletes it.
    virtual QWidget* CreatePlugWnd(const char* name, QWidget* parent, int id);
    /// An order record changed; flags is the mask of the fields that changed.
    virtual int OnGetOrder(st_Order* order, unsigned long flags);
    /// A time-and-sale print.
    virtual int OnGetTmSale(const char* symbol, double price, int size);
    /// A level 1 update.
    virtual int OnGetLv1Quotes(const char* symbol, double bid, int bidSize, double ask,
                               int askSize);
    /// Settings of one of the plug-in's windows, read from a desktop file. Returns the bytes
    /// it consumed (at most length).
    virtual int LoadSettings(QWidget* wnd, const char* data, int length);
    /// Writes the settings of one of the plug-in's windows into buffer (max bytes). Returns the
    /// bytes written.
    virtual int SaveSettings(QWidget* wnd, char* buffer, int max);
    /// Sees the key events of its hosting window first; non-zero takes the event.
    virtual int PreTranslateMessage(QEvent* event);
    virtual ~CPlugInBase();

    /// Sends a packet of the plug-in's own: writes type 3000 at bytes 2-3 and subType at
    /// bytes 4-5 and queues it on the order-server connection; the plug-in has set its total
    /// length in the first 16 bits. flush non-zero starts sending at once; a null packet with
    /// flush only starts sending. 1 when queued (or flushed); 0 when the length is outside
    /// kMinPacket to kMaxPacket or the connection takes nothing.
    int SendPkg(unsigned short subType, char* packet, int flush);
    /// Sends a new order for the logged-on trader. 0 sent, -1 refused. text, when not null,
    /// receives the reply or the reason of the refusal, at most textSize - 1 characters and a
    /// terminator. With wait non-zero the call waits up to 5 seconds for the server's answer
    /// and gives order the order id it got (0 when none came); a call made while Pelmora is
    /// handling received packets does not wait.
    int SendOrder(st_Order* order, char* text, int textSize, int wait);
    /// Asks to cancel the order when it is known and open. Always 0.
    int CancelOrder(int orderId);
    /// Calls callback for every known order of the account, in store order. Always 0.
    int RetriveOrders(int accountId, OrderCallback callback, void* context, int user);
    /// The open shares of the account in symbol: cash and margin positions add, short positions
    /// subtract. price, when not null, receives the average cost of the last position counted.
    int GetPosition(int accountId, const char* symbol, double* price);
    /// The id of the trader with that login name, 0 when none.
    int GetTraderId(const char* name);
    /// The id of the account with that name, 0 when none.
    int GetAccountId(const char* name);
};

/// The export every plug-in library provides.
using CreatePlugInFn = CPlugInBase* (*)();
