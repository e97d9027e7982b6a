#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Transform;

/// Plays a controller's states on the objects below its own: each frame it advances the
/// current state's clip, calls the clip's events, takes the first transition whose conditions
/// hold, and writes the sampled local poses (cross-fading over a transition's duration).
///
/// It runs in LateTick, so parameters that any Tick set this frame count this frame, and before
/// other late hooks, so late followers see the pose of this frame. Every property some state of
/// the controller animates is written every frame; a state that does not animate it gives it its
/// pose from when the animator bound (rest pose). The state faded out calls no more events.
/// While a cross-fade runs no other transition is taken (triggers stay set meanwhile), unless
/// the transition fading is interruptible: then the any-state transitions and those out of the
/// state fading in are tried every frame, and one taken fades from the pose of that moment.
class Animator : public Component {
public:
    static constexpr int TickOrder = -100;

    Ref<AnimatorController> controller;
    float speed = 1;

    /// The id of a parameter name: `static constexpr int AT_Walk = Animator::StringToHash("Walk")`.
    static constexpr int StringToHash(std::string_view name) { return AnimatorNameHash(name); }

    /// Sets a trigger: it stays set until a transition testing it is taken, or ResetTrigger.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name);
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value);
    /// A bool's value, or whether a trigger is set.
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const;
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value);
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const;
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value);
    int GetInteger(int id) const;
    int GetInteger(std::string_view name) const;

    /// Jumps to a state at once (no cross-fade) at a normalized time; the next frame plays it.
    void Play(std::string_view stateName, float normalizedTime = 0);
    /// The state playing, or being faded in; "" without a controller.
    std::string_view CurrentStateName() const;
    bool IsInState(std::string_view stateName) const;
    /// Seconds into the current state over its length; keeps growing over loops (1.5 is half
    /// way through the second pass). A state without a clip lasts one second.
    float GetCurrentNormalizedTime() const;
    bool IsInTransition() const { return source_ != AnimatorController::kNone; }
    /// Puts the bound objects back in their rest pose, binds again below this object, resets
    /// the parameters to their defaults and enters the default state.
    void Rebind();

    void Fields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void LateTick() override;

private:
    struct Value {
        float number = 0;
        int integer = 0;
        bool flag = false;
    };
    struct Pose {
        Vector3 vector;
        Quaternion rotation;
    };
    struct Binding {
        Ref<Transform> target;
        AnimatedProperty property = AnimatedProperty::LocalPosition;
        Pose rest;
    };
    struct CurveBinding {
        std::size_t curve = 0;
        std::size_t binding = 0;
    };

    /// Binds again when `controller` was changed since the last binding.
    void EnsureBound();
    const AnimatorController* Active() const { return usable_ ? bound_.Get() : nullptr; }
    /// The index of a parameter of the wanted type, or kNone after warning once.
    int Find(int id, std::string_view name, AnimatorParameterType type, bool orTrigger) const;
    /// False the first time a key is met (and remembers it), true after.
    bool AlreadyWarned(std::vector<int>& warned, int key) const;
    void SetFlag(int id, std::string_view name, AnimatorParameterType type, bool value);
    bool GetFlag(int id, std::string_view name) const;
    void SetNumber(int id, std::string_view name, float value);
    float GetNumber(int id, std::string_view name) const;
    void SetWhole(int id, std::string_view name, int value);
    int GetWhole(int id, std::string_view name) const;

    void Enter(int state, double time);
    float StateSpeed(int state) const;
    double EffectiveLength(int state) const;
    bool Ready(const AnimatorController::ResolvedTransition& transition, double previous,
               double now) const;
    const AnimatorController::ResolvedTransition* PickTransition(double previous, double now) const;
    void Take(const AnimatorController::ResolvedTransition& transition);
    void Advance();
    /// Calls the events of a state's clip met between two state times: after `from` (at it
    /// too with includeFrom) up to `to`. Stops when an event's method enters another state.
    void FireEvents(int state, double from, double to, bool includeFrom);
    void FireEntryEvents();
    void Call(const AnimationClip& clip, const AnimationClip::BoundEvent& event);
    void SamplePose(int state, double time, std::vector<Pose>& pose) const;
    /// The pose of this moment: the current state's, blended with the fade's source.
    void BlendPose(std::vector<Pose>& pose);
    void WritePose();

    Ref<AnimatorController> bound_;
    bool usable_ = false;
    bool everBound_ = false;
    std::vector<Value> values_;
    mutable std::vector<int> warnedParameters_;
    mutable std::vector<int> warnedStates_;
    std::vector<const BindableMethod*> warnedMethods_;

    std::vector<Binding> bindings_;
    std::vector<std::vector<CurveBinding>> stateCurves_;
    std::vector<Pose> pose_, fadePose_;
    std::vector<Pose> heldPose_;  // the source of a fade that interrupted another

    int current_ = AnimatorController::kNone;
    double time_ = 0;
    int source_ = AnimatorController::kNone;
    double sourceTime_ = 0;
    float fadeElapsed_ = 0;
    float fadeDuration_ = 0;
    bool fadeInterruptible_ = false;
    bool entryPending_ = false;
    std::uint64_t enterCount_ = 0;
};

}  // namespace engine
