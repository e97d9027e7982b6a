/*
 * Relates screen pixels, canvas pixels and the world for one UI tree, and registers the canvas
 * with the UiSystem while it is enabled. Screen size gives the scale, and the scale gives the
 * canvas rect; these are computed on each call, so they follow a resized screen or changed fields.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

RB_REGISTER_COMPONENT(Canvas, "Canvas");

void Canvas::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("renderCamera", renderCamera);
    v.Field("planeDistance", planeDistance);
    v.Field("referenceResolution", referenceResolution);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("sortingOrder", sortingOrder);
}

void Canvas::OnEnable() {
    // Written as a negated test so that NaN is caught too. ScaleFactor divides by both sides, so a
    // zero must not get through.
    if (!(referenceResolution.x >= 1 && referenceResolution.y >= 1)) {
        Log::Error("Canvas on '" + Owner().Name() +
                   "': referenceResolution needs both sides of at least 1 pixel; using 1080x1920");
        referenceResolution = {1080, 1920};
    }
    system_ = &UiSystem::Get();
    enableOrder_ = system_->Register(*this);
}

void Canvas::OnDisable() {
    if (system_) system_->Unregister(*this);
    system_ = nullptr;
}

Vector2 Canvas::ScreenSize() const {
    if (const Camera* camera = renderCamera.Get()) {
        return {static_cast<float>(camera->PixelWidth()),
                static_cast<float>(camera->PixelHeight())};
    }
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

float Canvas::ScaleFactor() const {
    const Vector2 screen = ScreenSize();
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    const float widthLog = std::log2(screen.x / referenceResolution.x);
    const float heightLog = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms lets opposite ratios cancel. With a 2160x960 screen, a 1080x1920
    // reference and match 0.5, the logs are 1 and -1, their blend is 0 and the scale is 1;
    // averaging the ratios 2 and 0.5 would give 1.25.
    return std::exp2(Mathf::Lerp(widthLog, heightLog, match));
}

Rect Canvas::CanvasRect() const {
    return {Vector2(0, 0), ScreenSize() / ScaleFactor()};
}

Vector3 Canvas::ScreenToWorld(Vector2 screenPoint) const {
    if (const Camera* camera = renderCamera.Get()) {
        // The third component is the depth in front of the camera, which puts the point on the
        // canvas plane.
        return camera->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, planeDistance));
    }
    return {screenPoint.x, screenPoint.y, 0};
}

}  // namespace engine::ui
