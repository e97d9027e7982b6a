#pragma once

#include "engine/events/Event.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/touch/Finger.h"
#include "engine/touch/FingerSubscription.h"
#include "engine/touch/Selectable.h"

namespace engine {

/// Selects what a finger points at: a ray from the camera through a screen point meets the
/// colliders on the layers, and the closest one's Selectable (on its object or a parent)
/// becomes this component's selection. Meeting nothing, or nothing selectable, deselects.
///
/// By default each finger selects at its own point as it goes down. To select somewhere else
/// for it (under a pointer that trails the finger), turn selectOnDown off and call
/// Select(finger, screenPoint) from a finger-down handler (Fingers::SubscribeDown).
class SelectByFinger : public Component {
public:
    /// The camera the rays start from; the main camera when empty.
    Ref<Camera> camera;
    int layerMask = -1;
    /// How far the rays go; 0: to the camera's far clip plane.
    float maxDistance = 0;
    /// Selects with each finger as it goes down, at its own point, except fingers that went
    /// down over the UI. Read as each finger goes down.
    bool selectOnDown = true;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Selects what is under the finger, recording its press on the selection.
    void Select(Finger& finger) { Select(finger, finger.screenPosition); }
    /// Selects what is under a screen point (pixels, origin bottom-left) for the finger: the
    /// selection records the finger's press as if it had been under the finger. Whether the
    /// finger went down over the UI is not looked at.
    void Select(Finger& finger, Vector2 screenPoint);
    /// What this component selected last and is still selected.
    Selectable* CurrentSelection() const;

private:
    void Replace(Selectable* next, Finger& finger);

    Ref<Selectable> selection_;
    FingerSubscription fingerDown_;
};

}  // namespace engine
