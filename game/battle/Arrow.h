#pragma once

#include <array>

#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "game/battle/Alliance.h"

namespace Kelvo::Rankbrawl {

class Soldier;

/// An arrow that flies in the frame of the path: its distance along the path and its height
/// follow a ballistic arc, its sideways offset is drawn in to the path's centre line by 2 % a
/// frame, and its world position is rebuilt from the path every frame. It hits the first soldier
/// of the other army that its short sphere cast along its flight meets (2 points), and sticks
/// in the ground once its tip drops below the path.
///
/// The path frame: z along the path in the shooter's travel direction, y up, x along the path's
/// right vector.
class Arrow : public engine::Component {
public:
    static constexpr int kMaxHits = 10;

    /// The tip, a descendant; hits are tested from just behind it.
    engine::Ref<engine::Transform> arrowHead;
    engine::Ref<engine::Spline> spline;
    engine::Vector3 velocity;
    engine::Vector3 gravity;
    /// From the launch: z travelled along the path, y height gained.
    engine::Vector3 splinePosition;
    engine::Vector3 lastPosition;
    engine::SplineSample firePosition;
    /// The launch point in firePosition's frame: x sideways, y up, z along.
    engine::Vector3 localOffset;
    Alliance shooterAlliance = Alliance::Player;
    /// Whom its hit is credited to.
    engine::Ref<Soldier> shooter;
    /// +1 when the arrow flies towards larger percents, -1 towards smaller.
    int direction = 1;
    std::array<engine::RaycastHit, kMaxHits> hits{};

    void Fields(engine::FieldVisitor& v) override;
    void Tick() override;

    /// Launches the arrow from where it stands along `path`, towards larger percents when
    /// travelDirection is +1 and smaller when -1.
    void Fire(engine::Spline* path, engine::Vector3 fireVelocity, engine::Vector3 fireGravity,
              Alliance alliance, int travelDirection = 1);
    /// Whether it still flies (false once stuck).
    bool Flying() const { return Enabled(); }

private:
    void HitFirstEnemy(engine::Vector3 from, engine::Vector3 facing);
    engine::Quaternion facing_ = engine::Quaternion::Identity();
};

}  // namespace Kelvo::Rankbrawl
