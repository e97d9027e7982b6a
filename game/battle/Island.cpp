/*
 * Answers questions about the level's path: the sample at a percent and the length between two.
 * Both read the spline reference on each call.
 */
#include "game/battle/Island.h"

#include <algorithm>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

namespace Kelvo::Rankbrawl {

RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::Island, "Island");

void Island::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("spline", spline);
}

engine::SplineSample Island::GetSplineSample(double percent) const {
    if (const engine::Spline* path = spline.Get()) return path->Evaluate(percent);
    return {};
}

float Island::CalculateLength(double percent0, double percent1) const {
    const engine::Spline* path = spline.Get();
    if (!path) return 0;
    // The ends are sorted first, so 0.7 and 0.2 are measured from 0.2 to 0.7 whichever way the
    // caller travels.
    return static_cast<float>(
        path->CalculateLength(std::min(percent0, percent1), std::max(percent0, percent1)));
}

}  // namespace Kelvo::Rankbrawl
