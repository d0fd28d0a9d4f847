#include "WatchedApplication.h"

#include <QEvent>
#include <QMetaEnum>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <utility>

// Qt's table of hooks for tools that follow objects; its layout is fixed for such tools.
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

namespace robot {

namespace {

// Slots of the hook table: its version, its size, then the callbacks a made and a destroyed
// object call.
constexpr int kHookDataSize = 1;
constexpr int kAddQObject = 3;
constexpr int kRemoveQObject = 4;
using ObjectHook = void (*)(QObject*);

// An event being delivered on this thread. Plain data, fixed size: the hooks may run while the
// thread ends, after its C++ thread-locals are gone.
struct Delivery
{
    QObject* receiver;
    int type;
    const char* className;
};
constexpr int kMaxDepth = 256;
thread_local Delivery t_deliveries[kMaxDepth];
thread_local int t_depth = 0;

struct Watch
{
    std::mutex mutex;
    // Destroyed objects by address, with their class where it was known; an address leaves
    // when an object is made there again.
    std::unordered_map<QObject*, const char*> dead;
    std::vector<std::string> faults;
    ObjectHook chainedAdd = nullptr;
    ObjectHook chainedRemove = nullptr;
};

Watch& GetWatch()
{
    // Never destroyed: objects may go after every other static.
    static auto* watch = new Watch;
    return *watch;
}

std::string EventName(int type)
{
    const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    return key != nullptr ? key : "event " + std::to_string(type);
}

void Fault(const std::string& line)
{
    std::printf("watched application: %s\n", line.c_str());
    std::fflush(stdout);
    Watch& watch = GetWatch();
    std::lock_guard hold(watch.mutex);
    watch.faults.push_back(line);
}

void OnAdd(QObject* object)
{
    Watch& watch = GetWatch();
    {
        std::lock_guard hold(watch.mutex);
        watch.dead.erase(object);
    }
    if (watch.chainedAdd != nullptr)
        watch.chainedAdd(object);
}

void OnRemove(QObject* object)
{
    const char* className = nullptr;
    const int depth = std::min(t_depth, kMaxDepth);
    for (int i = 0; i < depth; ++i)
    {
        const Delivery& delivery = t_deliveries[i];
        if (delivery.receiver != object)
            continue;
        className = delivery.className;
        if (i + 1 < depth)
        {
            Fault(std::string("a ") + className + " was destroyed while its " +
                  EventName(delivery.type) + " was still being handled");
            break;
        }
    }
    Watch& watch = GetWatch();
    {
        std::lock_guard hold(watch.mutex);
        watch.dead[object] = className;
    }
    if (watch.chainedRemove != nullptr)
        watch.chainedRemove(object);
}

} // namespace

WatchedApplication::WatchedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    if (qtHookData[kHookDataSize] <= kRemoveQObject)
        qFatal("Qt's object hooks are missing");
    Watch& watch = GetWatch();
    watch.chainedAdd = reinterpret_cast<ObjectHook>(qtHookData[kAddQObject]);
    watch.chainedRemove = reinterpret_cast<ObjectHook>(qtHookData[kRemoveQObject]);
    qtHookData[kAddQObject] = reinterpret_cast<quintptr>(&OnAdd);
    qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(&OnRemove);
}

WatchedApplication::~WatchedApplication()
{
    Watch& watch = GetWatch();
    qtHookData[kAddQObject] = reinterpret_cast<quintptr>(watch.chainedAdd);
    qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(watch.chainedRemove);
}

bool WatchedApplication::notify(QObject* receiver, QEvent* event)
{
    if (receiver == nullptr || event == nullptr)
        return QApplication::notify(receiver, event);
    {
        Watch& watch = GetWatch();
        std::unique_lock hold(watch.mutex);
        if (const auto gone = watch.dead.find(receiver); gone != watch.dead.end())
        {
            const std::string className = gone->second ? gone->second : "object";
            hold.unlock();
            // Not delivered: its handler would run in freed memory.
            Fault(EventName(event->type()) + " delivered to a destroyed " + className);
            return false;
        }
    }
    if (t_depth < kMaxDepth)
        t_deliveries[t_depth] = {receiver, event->type(), receiver->metaObject()->className()};
    ++t_depth;
    struct Leave
    {
        ~Leave() { --t_depth; }
    } leave;
    return QApplication::notify(receiver, event);
}

std::vector<std::string> WatchedApplication::TakeFaults()
{
    Watch& watch = GetWatch();
    std::lock_guard hold(watch.mutex);
    return std::exchange(watch.faults, {});
}

} // namespace robot
