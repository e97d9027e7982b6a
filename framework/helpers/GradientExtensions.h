#pragma once

#include "engine/math/Gradient.h"

namespace Kelvo::Base {

class GradientExtensions {
public:
    GradientExtensions() = delete;

    /// A new gradient mirrored in time (key at t moves to 1 - t); only the keys are carried
    /// over, the rest keeps the defaults.
    static engine::Gradient Reverse(const engine::Gradient& gradient);
};

}  // namespace Kelvo::Base
