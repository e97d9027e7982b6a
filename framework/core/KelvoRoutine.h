#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"

namespace Kelvo::Base::Runtime::Routines {

/// A reusable timed sequence: a component that turns one piece of data into a routine body,
/// runs it on the engine's scheduler, keeps Running while it runs and calls the completion
/// callback in the frame of the body's last step. A run stopped from outside (its host object
/// deactivated or destroyed) stays Running and never calls back.
template <class T>
class KelvoRoutine : public engine::Component {
public:
    using DataType = T;

    bool Running() const { return running; }

    /// Stores the callback (may be empty) and starts a run; its first step runs in this call.
    /// A second Execute during a run starts a second run that shares Running and the callback.
    void Execute(T data, std::function<void()> callback) {
        this->callback = std::move(callback);
        ++executions_;
        StartRoutine(Wrapper(std::move(data)));
    }

protected:
    /// The body of one run; an empty Routine ends the run at once.
    virtual engine::Routine ExecuteCo(T data) = 0;

    std::function<void()> callback;

private:
    engine::Routine Wrapper(T data) {
        running = true;
        engine::Routine body = ExecuteCo(std::move(data));
        while (running) {
            if (body && body.Step()) {
                co_await engine::Wait(body.CurrentWait());
                continue;
            }
            running = false;
            const std::uint64_t execution = executions_;
            // A copy: the callback may start the next run, which replaces the stored one.
            if (std::function<void()> done = callback) done();
            // A run started from the callback owns Running now; this one is over.
            if (executions_ != execution) co_return;
        }
    }

    bool running = false;
    std::uint64_t executions_ = 0;
};

}  // namespace Kelvo::Base::Runtime::Routines
