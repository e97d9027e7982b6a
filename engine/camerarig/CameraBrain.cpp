/*
 * Turns the virtual cameras known to the rig into one view and writes it to the object's transform
 * and Camera. ManualUpdate picks the best candidate, starts or advances a blend, and then Compose
 * fills output_ before Apply writes it out. The output is kept between frames: it is the starting
 * view of a new blend and stays in place when no virtual camera is left. Enabling resets this
 * state and adds the brain to the rig, disabling takes it out.
 */
#include "engine/camerarig/CameraBrain.h"

#include "engine/camerarig/CameraRigSystem.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// A blend is over when this little of its time is left: frame deltas add up with rounding.
constexpr float kBlendEndTolerance = 1e-4f;

CameraRigSystem& Rig() {
    return Engine::Current().Service<CameraRigSystem>();
}

}  // namespace

RB_REGISTER_COMPONENT(CameraBrain, "CameraBrain");
RB_REGISTER_METHOD(&CameraBrain::ClearCurrentBlend, "CameraBrain.ClearCurrentBlend");

void CameraBlend::Fields(FieldVisitor& v) {
    v.Field("style", style);
    v.Field("time", time);
}

float CameraBlend::Weight(float progress) const {
    progress = Mathf::Clamp01(progress);
    switch (style) {
        case CameraBlendStyle::Cut:
            return 1;
        case CameraBlendStyle::Linear:
            return progress;
        case CameraBlendStyle::EaseInOut:
            return Mathf::SmoothStep(0, 1, progress);
    }
    return 1;
}

void CameraBrain::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("defaultBlend", defaultBlend);
}

void CameraBrain::OnEnable() {
    camera_ = Get<Camera>();
    live_ = nullptr;
    blendFrom_ = nullptr;
    blending_ = false;
    // Without an output there is nothing to blend from, so the first camera shown after enabling
    // is a cut.
    hasOutput_ = false;
    updatedOnce_ = false;
    if (defaultBlend.time < 0) {
        Log::Error("CameraBrain on '" + Owner().Name() +
                   "': defaultBlend.time must not be negative, is " +
                   std::to_string(defaultBlend.time) + "; blends cut instead");
    }
    Rig().Add(*this);
}

void CameraBrain::OnDisable() {
    Rig().Remove(*this);
}

bool CameraBrain::Considers(const VirtualCamera& camera) const {
    const Camera* output = camera_.Get();
    // A layer is a bit number here: layer 3 tests the bit of value 8 in the mask.
    return !output || (output->cullingMask & (1 << camera.Owner().Layer())) != 0;
}

VirtualCamera* CameraBrain::ChooseLive() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* candidate : Rig().VirtualCameras()) {
        if (!Considers(*candidate)) continue;
        if (!best || candidate->priority > best->priority ||
            (candidate->priority == best->priority &&
             candidate->ActivationOrder() > best->ActivationOrder())) {
            best = candidate;
        }
    }
    return best;
}

CameraBrain* CameraBrain::FindBrainFor(const VirtualCamera& camera) {
    const auto& brains = Rig().Brains();
    for (CameraBrain* brain : brains) {
        if (brain->Considers(camera)) return brain;
    }
    return brains.empty() ? nullptr : brains.front();
}

float CameraBrain::BlendWeight() const {
    if (!blending_) return 1;
    // With 0.5 s gone of 2 s the progress is 0.25, which the Linear style returns unchanged.
    return blend_.Weight(blend_.time > 0 ? blendElapsed_ / blend_.time : 1);
}

void CameraBrain::ManualUpdate() {
    const std::uint64_t frame = Time::FrameCount();
    // A second call in the same frame gets a delta of 0, so the blend does not run ahead.
    // updatedOnce_ keeps an initial or leftover lastFrame_ from passing for this frame.
    const float deltaTime = updatedOnce_ && lastFrame_ == frame ? 0.0f : Time::DeltaTime();
    lastFrame_ = frame;
    updatedOnce_ = true;
    // Looked up again while empty, so a Camera added after the brain was enabled is still picked
    // up.
    if (!camera_) camera_ = Get<Camera>();

    VirtualCamera* next = ChooseLive();
    VirtualCamera* previous = live_.Get();
    if (next) next->UpdateState();
    if (next != previous) {
        const bool blend = next && hasOutput_ && defaultBlend.style != CameraBlendStyle::Cut &&
                           defaultBlend.time > 0;
        if (blend) {
            // Cut into the middle of a blend, the new one starts from the view of that moment.
            blendFrom_ = blending_ ? nullptr : previous;
            // Compose falls back on this copy whenever blendFrom_ is empty: after an interrupted
            // blend, or when the outgoing camera is gone. Otherwise the outgoing camera keeps
            // moving during the fade.
            fromSnapshot_ = output_;
            blend_ = defaultBlend;
            blendElapsed_ = 0;
        }
        blending_ = blend;
        live_ = next;
    } else if (blending_) {
        blendElapsed_ += deltaTime;
        if (blendElapsed_ >= blend_.time - kBlendEndTolerance) blending_ = false;
    }
    // The outgoing camera may have left the rig's list, and then this call is what keeps its state
    // current.
    if (VirtualCamera* from = blendFrom_.Get(); blending_ && from) from->UpdateState();
    Compose();
    Apply();
}

void CameraBrain::ClearCurrentBlend() {
    blending_ = false;
    blendFrom_ = nullptr;
    Compose();
    Apply();
}

void CameraBrain::Compose() {
    const VirtualCamera* live = live_.Get();
    if (!live) return;
    if (!blending_) {
        output_ = live->State();
    } else {
        const VirtualCamera* from = blendFrom_.Get();
        output_ =
            CameraState::Lerp(from ? from->State() : fromSnapshot_, live->State(), BlendWeight());
    }
    hasOutput_ = true;
}

void CameraBrain::Apply() {
    if (!hasOutput_) return;
    GetTransform().SetPositionAndRotation(output_.position, output_.rotation);
    if (Camera* camera = camera_.Get()) camera->fieldOfView = output_.fieldOfView;
}

}  // namespace engine
