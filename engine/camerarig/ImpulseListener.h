#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

/// On a virtual camera's object: the impulses going on move the camera's view by their sum.
class ImpulseListener : public Component {
public:
    float gain = 1;

    void Fields(FieldVisitor& v) override;

    /// The shake felt at a point now, gain included.
    Vector3 Offset(Vector3 point) const;
};

}  // namespace engine
