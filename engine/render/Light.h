#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

/// A directional light shining along its object's +z, with the scene's ambient colour. The
/// first enabled one is the main light; without one, surfaces get a soft light from above.
class Light : public Component {
public:
    Color color = Color::White();
    float intensity = 1;
    Color ambientColor = Color(0.35f, 0.38f, 0.45f, 1);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    Vector3 Direction() const;

    /// The first enabled light, or nullptr.
    static Light* Main();
};

}  // namespace engine
