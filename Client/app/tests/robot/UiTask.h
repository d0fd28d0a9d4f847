#pragma once
// A test's script as a coroutine on the GUI thread. A modal dialog or a menu runs its own
// nested event loop, under which the code that opened it waits; a script that waits with
// co_await is resumed by timers of whichever loop runs, the nested one included, so it goes
// on pressing buttons in the dialog that is open. Tasks start when first awaited, or with
// Start() at the top.
// GCC 12 destroys the captures of a lambda written inside a co_await expression at a wrong
// address: name the lambda first, then await.

#include <QObject>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace robot {

// The object that owns every pending resumption: deleting it (Cancel) drops them, so no timer
// resumes a script after its test has given up on it.
QObject* ResumeContext();
void Cancel();

template <class T> class UiTask;

namespace detail {

// At its end a task resumes the script that awaited it.
struct FinalAwaiter
{
    bool await_ready() noexcept { return false; }
    template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept
    {
        std::coroutine_handle<> next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
};

struct PromiseBase
{
    std::coroutine_handle<> continuation;

    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { std::terminate(); }
};

template <class T> struct Promise : PromiseBase
{
    std::optional<T> value;
    UiTask<T> get_return_object();
    void return_value(T v) { value = std::move(v); }
    T Take() { return std::move(*value); }
};

template <> struct Promise<void> : PromiseBase
{
    UiTask<void> get_return_object();
    void return_void() {}
    void Take() {}
};

} // namespace detail

template <class T = void> class [[nodiscard]] UiTask
{
public:
    using promise_type = detail::Promise<T>;

    explicit UiTask(std::coroutine_handle<promise_type> h) : m_h(h) {}
    UiTask(UiTask&& other) noexcept : m_h(std::exchange(other.m_h, nullptr)) {}
    UiTask& operator=(UiTask&&) = delete;
    ~UiTask()
    {
        if (m_h)
            m_h.destroy();
    }

    bool await_ready() const { return !m_h || m_h.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller)
    {
        m_h.promise().continuation = caller;
        return m_h;
    }
    T await_resume() { return m_h.promise().Take(); }

    // Runs the script up to its first wait; timers take it on from there.
    void Start() { m_h.resume(); }
    bool Done() const { return m_h.done(); }

private:
    std::coroutine_handle<promise_type> m_h;
};

namespace detail {

template <class T> UiTask<T> Promise<T>::get_return_object()
{
    return UiTask<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}

inline UiTask<void> Promise<void>::get_return_object()
{
    return UiTask<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

} // namespace detail

// Waits until done() holds, checked from a timer of whichever event loop runs; true when it
// held, false after the time-out.
class Until
{
public:
    Until(std::function<bool()> done, std::chrono::milliseconds timeout);

    bool await_ready() { return m_met = m_done(); }
    void await_suspend(std::coroutine_handle<> h);
    bool await_resume() const { return m_met; }

private:
    void Check();

    std::function<bool()> m_done;
    std::chrono::steady_clock::time_point m_end;
    std::coroutine_handle<> m_waiting;
    bool m_met = false;
};

// The number of times an event loop of this thread has gone idle (waited for events): after
// two more, what was posted before has run, in the outer loop or a nested one.
long IdleCount();
Until Idle(int passes = 2, std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace robot
