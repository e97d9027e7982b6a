/*
 * Drives a coroutine one wait at a time and owns its frame, destroying it on reassignment or
 * destruction. A step goes down to the innermost awaited routine first; the outer body resumes
 * only once that one has ended.
 */
#include "engine/core/Routine.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::Step() {
    if (Done()) return false;
    promise_type& promise = handle_.promise();
    if (promise.child) {
        if (promise.child->Step()) return true;
        promise.child.reset();
    }
    for (;;) {
        // Back to the default first, so a wait from the previous step cannot outlive it.
        promise.wait = Wait{};
        handle_.resume();
        if (promise.error) {
            std::exception_ptr error = std::exchange(promise.error, nullptr);
            std::rethrow_exception(error);
        }
        if (handle_.done()) return false;
        // Suspended without a child means the body awaits a plain Wait.
        if (!promise.child) return true;
        // An awaited routine takes its first step at once; one that ends in it lets us go on.
        if (promise.child->Step()) return true;
        promise.child.reset();
    }
}

const Wait& Routine::CurrentWait() const {
    static const Wait none;
    if (!handle_) return none;
    const promise_type& promise = handle_.promise();
    return promise.child ? promise.child->CurrentWait() : promise.wait;
}

}  // namespace engine
