#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/ui/BlinkFxBase.h"

namespace Kelvo::Rankbrawl {

/// Keeps at most one of the blinks reported to it running.
class BlinkFxController : public engine::Component {
public:
    /// The blink reported last; empty at first.
    engine::Ref<BlinkFxBase> activeFx;

    /// Kills the blink reported before if it is still running (also when it is `blinkFx`
    /// itself), then remembers `blinkFx`. It does not trigger `blinkFx`.
    void OnBlinkTriggered(BlinkFxBase* blinkFx);
    /// OnBlinkTriggered with the blink on `blinkFxObject` (none if it has none): data names
    /// objects, not components.
    void OnBlinkTriggered(engine::SceneObject* blinkFxObject);
};

}  // namespace Kelvo::Rankbrawl
