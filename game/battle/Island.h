#pragma once

#include "engine/scene/Component.h"
#include "engine/spline/Spline.h"

namespace Kelvo::Rankbrawl {

/// Holds the level's one path. Its percent runs from 0 at the player's end to 1 at the enemy's.
class Island : public engine::Component {
public:
    engine::Ref<engine::Spline> spline;

    void Fields(engine::FieldVisitor& v) override;

    /// The path's sample at percent; a default sample without a path.
    engine::SplineSample GetSplineSample(double percent) const;
    /// The path length between two percents, in either order; 0 without a path.
    float CalculateLength(double percent0, double percent1) const;
};

}  // namespace Kelvo::Rankbrawl
