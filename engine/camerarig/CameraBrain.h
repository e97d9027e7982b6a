#pragma once

#include <cstdint>

#include "engine/camerarig/CameraState.h"
#include "engine/data/EnumNames.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace engine {

class FieldVisitor;
class VirtualCamera;

enum class CameraBlendStyle { Cut, EaseInOut, Linear };

/// How the view goes from one virtual camera to the next.
struct CameraBlend {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    /// Seconds; 0 is a cut.
    float time = 2;

    void Fields(FieldVisitor& v);
    /// How far the view is towards the new camera when `progress` (0..1) of the time is gone.
    float Weight(float progress) const;
};

/// Sits on the rendering camera's object and shows the best active virtual camera: the highest
/// priority, and of equal priorities the one activated last. When that changes it blends from
/// the view it had to the new camera over defaultBlend. It writes the object's pose and the
/// camera's field of view at the camera stage of each frame (CameraRigSystem), in scaled time.
/// It considers the virtual cameras on the layers its Camera draws (all without a Camera).
class CameraBrain : public Component {
public:
    CameraBlend defaultBlend;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Updates now: picks the camera to show, advances the blend, places the camera. Once a
    /// frame time goes on; later calls in the same frame only catch up with changes.
    void ManualUpdate();
    /// Ends the blend in progress: the view is the live camera's, now.
    void ClearCurrentBlend();

    /// The virtual camera shown (or blended to); nullptr when there is none.
    VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
    bool IsBlending() const { return blending_; }
    /// How far the blend in progress is towards the live camera, 0..1; 1 without a blend.
    float BlendWeight() const;
    /// The view the brain gave its camera last.
    const CameraState& Output() const { return output_; }
    /// Whether this brain would consider the virtual camera (by its layer).
    bool Considers(const VirtualCamera& camera) const;

    /// The brain that would show the camera: the first enabled one that considers it, or
    /// failing that the first enabled one; nullptr when there is no brain.
    static CameraBrain* FindBrainFor(const VirtualCamera& camera);

private:
    VirtualCamera* ChooseLive() const;
    void Compose();
    void Apply();

    Ref<Camera> camera_;
    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> blendFrom_;
    CameraState fromSnapshot_;
    CameraBlend blend_;
    CameraState output_;
    float blendElapsed_ = 0;
    std::uint64_t lastFrame_ = 0;
    bool updatedOnce_ = false;
    bool hasOutput_ = false;
    bool blending_ = false;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::CameraBlendStyle> {
    static constexpr engine::EnumName<engine::CameraBlendStyle> values[] = {
        {"Cut", engine::CameraBlendStyle::Cut},
        {"EaseInOut", engine::CameraBlendStyle::EaseInOut},
        {"Linear", engine::CameraBlendStyle::Linear}};
};
