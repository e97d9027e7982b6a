#pragma once

#include "engine/math/Color.h"

namespace Kelvo::Base {

engine::Color WithAlpha(engine::Color color, float alpha);
/// Takes only the alpha of the second colour.
engine::Color WithAlpha(engine::Color color, engine::Color alpha);

}  // namespace Kelvo::Base
