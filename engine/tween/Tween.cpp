/*
 * Forwards to the TweenRunner of the current engine. A handle stores just an id and asks the
 * runner anew on each call; without an engine, killing does nothing and a handle counts as
 * inactive.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenRunner.h"

namespace engine {

void TweenHandle::Kill() {
    // Id 0 is the default handle and what Add returns for an empty call, so no lookup is needed.
    if (id_ == 0) return;
    if (Engine* engine = Engine::TryCurrent()) engine->Service<TweenRunner>().Kill(id_);
}

bool TweenHandle::IsActive() const {
    if (id_ == 0) return false;
    Engine* engine = Engine::TryCurrent();
    return engine && engine->Service<TweenRunner>().IsActive(id_);
}

TweenHandle Tween::DelayedCall(float seconds, std::function<void()> call, bool unscaled,
                               const Object* owner) {
    return TweenHandle(
        Engine::Current().Service<TweenRunner>().Add(seconds, std::move(call), unscaled, owner));
}

void Tween::KillAll(const Object& owner) {
    if (Engine* engine = Engine::TryCurrent()) engine->Service<TweenRunner>().KillAll(owner);
}

}  // namespace engine
