#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

/// What a routine waits for before its next step. Awaited with `co_await` inside a Routine.
struct Wait {
    enum class Kind { NextFrame, Seconds, SecondsUnscaled, Until };
    Kind kind = Kind::NextFrame;
    float seconds = 0;
    std::function<bool()> until;
};

inline Wait NextFrame() { return {}; }
/// Resumes on the first frame whose scaled time is at or after the end of the wait.
inline Wait WaitSeconds(float seconds) { return {Wait::Kind::Seconds, seconds, {}}; }
inline Wait WaitSecondsUnscaled(float seconds) {
    return {Wait::Kind::SecondsUnscaled, seconds, {}};
}
/// Resumes on the first later frame on which the predicate holds.
inline Wait WaitUntil(std::function<bool()> predicate) {
    return {Wait::Kind::Until, 0, std::move(predicate)};
}

/// A timed sequence written as a C++20 coroutine. It may `co_await` a Wait or another Routine
/// (which then runs inside it, its first step at once, until it ends). Routines are hosted by a
/// component through Component::StartRoutine; a Routine can also be stepped by hand.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        Wait wait;
        std::unique_ptr<Routine> child;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::suspend_always await_transform(Wait next) {
            wait = std::move(next);
            return {};
        }
        std::suspend_always await_transform(Routine&& inner) {
            child = std::make_unique<Routine>(std::move(inner));
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Runs the body up to its next wait. False when the body has ended (or there is none).
    /// An exception thrown by the body comes out of here, and the body counts as ended.
    bool Step();
    /// The wait the body is suspended on (a running inner routine's wait when it has one).
    const Wait& CurrentWait() const;
    bool Done() const { return !handle_ || handle_.done(); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace engine
