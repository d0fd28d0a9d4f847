#pragma once
// The application of a program under a robot user, watching what AddressSanitizer cannot see
// where Qt is not instrumented (Qt writes into freed objects unseen, and the sanitizer's
// quarantine keeps the freed block from being reused, so no corruption ever shows):
// - an event delivered to an object that has been destroyed;
// - an object destroyed while an event to it is still being handled further up the stack
//   (the handler goes on in freed memory once the destruction returns), but for an object
//   that deletes itself as the last thing its innermost event does, as Qt's one-shot timers
//   and deferred deletes do.
// Every QObject made and destroyed is seen through Qt's object hooks, installed by the
// constructor and removed by the destructor; one instance a process. The checks run on every
// thread that delivers events.

#include <QApplication>

#include <string>
#include <vector>

namespace robot {

class WatchedApplication : public QApplication
{
public:
    WatchedApplication(int& argc, char** argv);
    ~WatchedApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // The faults seen since the last call, a line each.
    static std::vector<std::string> TakeFaults();
};

} // namespace robot
