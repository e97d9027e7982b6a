#pragma once

#include "engine/scene/Component.h"
#include "engine/touch/Finger.h"
#include "engine/touch/FingerSubscription.h"
#include "engine/touch/SelectByFinger.h"
#include "framework/core/ValueAssets.h"

namespace Kelvo::Rankbrawl {

/// Turns each finger press into a selection at the hand pointer, so that what the player sees
/// under the hand is what is picked; before the hand has a position, at the finger. It listens
/// while its object is active (the level mode switches the feeding and swapping inputs), and
/// ignores presses that start over the UI. Its SelectByFinger must not select on its own
/// (`selectOnDown` false), or it would pick at the raw finger first.
class TouchInput : public engine::Component {
public:
    engine::Ref<Kelvo::Base::Vector3Value> handPosition;
    engine::Ref<engine::SelectByFinger> selectByFinger;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnFingerDown(engine::Finger& finger);

private:
    engine::FingerSubscription downs_;
};

/// The input that picks soldiers to drag, in Ready.
class SwapInput : public TouchInput {};

/// The input that picks soldiers to feed, in Feed.
class FeedInput : public TouchInput {};

}  // namespace Kelvo::Rankbrawl
