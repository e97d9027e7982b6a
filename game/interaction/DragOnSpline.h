#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/spline/SplineFollower.h"
#include "engine/touch/FingerFilter.h"
#include "framework/core/ValueAssets.h"

namespace Kelvo::Rankbrawl {

class Soldier;

/// Lets the player hold a soldier in Ready and slide it along the path: lifted 1.8, it follows
/// the point of the path nearest to where the hand points, announcing itself every frame with
/// SoldierSwapping so that the army can swap slots; let go, it drops back to its slot.
class DragOnSpline : public engine::Component {
public:
    /// The hand pointer's screen position; without it (or before the hand has written it) the
    /// holding finger's own position is used.
    engine::Ref<Kelvo::Base::Vector3Value> handPosition;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::SplineFollower> pathFollower;
    engine::Ref<Kelvo::Rankbrawl::Soldier> soldier;
    /// Which fingers hold this soldier: by default any that selected it, not over the UI.
    engine::FingerFilter Use;
    bool isDragged = false;

    static constexpr float kLift = 1.8f;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void Tick() override;

    /// Sets the soldier down on its slot, unlifted; the drag is being switched off.
    void Release();

private:
    void DragTo(engine::Vector2 screenPoint);

    std::vector<engine::Finger*> fingers_;
};

}  // namespace Kelvo::Rankbrawl
