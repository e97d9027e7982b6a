#pragma once

#include "engine/events/Event.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/touch/Finger.h"
#include "engine/touch/Selectable.h"

namespace engine {

/// Selects what a finger points at: a ray from the camera through the finger's screen point
/// meets the colliders on the layers, and the closest one's Selectable (on its object or a
/// parent) becomes this component's selection. Meeting nothing, or nothing selectable,
/// deselects.
class SelectByFinger : public Component {
public:
    /// The camera the rays start from; the main camera when empty.
    Ref<Camera> camera;
    int layerMask = -1;
    /// How far the rays go; 0: to the camera's far clip plane.
    float maxDistance = 0;
    /// Selects with each finger as it goes down, except fingers that went down over the UI.
    bool selectOnDown = true;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    void Select(Finger& finger) { Select(finger, finger.screenPosition); }
    void Select(Finger& finger, Vector2 screenPoint);
    /// What this component selected last and is still selected.
    Selectable* CurrentSelection() const;

private:
    void Replace(Selectable* next, Finger& finger);

    Ref<Selectable> selection_;
    ListenerId downListener_;
};

}  // namespace engine
