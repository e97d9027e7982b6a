/*
 * Tests for one exact layer number, not a mask; components defer to their owner.
 */
#include "framework/helpers/ComponentExtensions.h"

namespace Kelvo::Base {

bool CompareLayer(const engine::Component& c, int layer) {
    return CompareLayer(c.Owner(), layer);
}

bool CompareLayer(const engine::SceneObject& go, int layer) {
    return go.Layer() == layer;
}

}  // namespace Kelvo::Base
