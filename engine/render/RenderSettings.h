#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

/// A scene's look beyond its camera and light: linear distance fog over lit and unlit surfaces.
/// The first enabled one is the scene's; without one there is no fog.
class RenderSettings : public Component {
public:
    bool fog = false;
    Color fogColor = Color(0.5f, 0.5f, 0.5f, 1);
    /// Distances from the camera, in world units: surfaces nearer than the start keep their
    /// colour, those past the end are the fog colour, and in between they blend linearly.
    float fogStartDistance = 0;
    float fogEndDistance = 300;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Whether fog is drawn: on, with an end beyond its start.
    bool FogDrawn() const;

    /// The first enabled settings, or nullptr.
    static const RenderSettings* Current();
};

}  // namespace engine
