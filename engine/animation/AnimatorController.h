#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/data/Asset.h"
#include "engine/data/FieldVisitor.h"

namespace engine {

/// FNV-1a of the name's bytes, as an int: parameter ids, stable across runs and builds.
constexpr int AnimatorNameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

enum class AnimatorParameterType { Trigger, Bool, Float, Int };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

template <>
struct EnumNames<AnimatorParameterType> {
    static constexpr EnumName<AnimatorParameterType> values[] = {
        {"Trigger", AnimatorParameterType::Trigger},
        {"Bool", AnimatorParameterType::Bool},
        {"Float", AnimatorParameterType::Float},
        {"Int", AnimatorParameterType::Int}};
};

template <>
struct EnumNames<AnimatorConditionMode> {
    static constexpr EnumName<AnimatorConditionMode> values[] = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
};

/// A parameter's starting value: true/false or a number in data, kept as a number.
struct AnimatorParameterDefault {
    float value = 0;
};

template <>
struct FieldCodec<AnimatorParameterDefault> : PlainCopy<AnimatorParameterDefault> {
    static void Read(const nlohmann::json& json, AnimatorParameterDefault& out,
                     ReadContext& context) {
        if (json.is_boolean()) {
            out.value = json.get<bool>() ? 1.0f : 0.0f;
        } else if (json.is_number()) {
            out.value = json.get<float>();
        } else {
            detail::Expected(json, context, "true, false or a number");
        }
    }
    static nlohmann::json Write(const AnimatorParameterDefault& in, const WriteContext&) {
        return in.value;
    }
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    AnimatorParameterDefault defaultValue;

    void Fields(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("type", type);
        v.Field("default", defaultValue);
    }
};

/// A state plays its clip (none: a still state one second long) at `speed`, times the value of
/// the float parameter `speedParameter` when it names one.
struct AnimatorState {
    std::string name;
    Ref<AnimationClip> clip;
    float speed = 1;
    std::string speedParameter;
    bool loop = false;

    void Fields(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("clip", clip);
        v.Field("speed", speed);
        v.Field("speedParameter", speedParameter);
        v.Field("loop", loop);
    }
};

/// If/IfNot test a bool or a trigger; Greater/Less a float or an int; Equals/NotEqual an int.
struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;

    void Fields(FieldVisitor& v) {
        v.Field("parameter", parameter);
        v.Field("mode", mode);
        v.Field("threshold", threshold);
    }
};

/// From a state (or "Any") to another when every condition holds and, with hasExitTime, once
/// the state's normalized time reaches exitTime (a looping state: each time it passes
/// exitTime + a whole number of loops). `duration` is the cross-fade in seconds. While the fade
/// of an `interruptible` transition runs, the any-state transitions and those out of its
/// destination may be taken; otherwise none is until the fade ends.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    bool canTransitionToSelf = false;
    bool interruptible = false;

    void Fields(FieldVisitor& v) {
        v.Field("from", from);
        v.Field("to", to);
        v.Field("conditions", conditions);
        v.Field("hasExitTime", hasExitTime);
        v.Field("exitTime", exitTime);
        v.Field("duration", duration);
        v.Field("canTransitionToSelf", canTransitionToSelf);
        v.Field("interruptible", interruptible);
    }
};

/// The states of an animator, the parameters its transitions test, and the transitions.
/// Names are checked once it is read: a transition or state naming an unknown state or
/// parameter fails the load at its place in the file.
class AnimatorController : public Asset {
public:
    static constexpr const char* kAnyState = "Any";
    static constexpr int kNone = -1;

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    /// "" for the first state.
    std::string defaultState;
    std::vector<AnimatorTransition> transitions;

    struct ResolvedCondition {
        int parameter = kNone;
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0;
    };
    struct ResolvedTransition {
        int from = kNone;  // kNone: any state
        int to = kNone;
        std::vector<ResolvedCondition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;
        float duration = 0;
        bool canTransitionToSelf = false;
        bool interruptible = false;
    };

    void Fields(FieldVisitor& visitor) override;
    void OnLoaded() override { Prepare(); }
    /// Checks names and builds the resolved form; a DataError names the file and the place.
    /// Loading calls it; a controller filled in code calls it once filled.
    void Prepare();
    bool IsPrepared() const { return prepared_; }

    /// Index of the parameter with this id, or kNone.
    int FindParameter(int id) const;
    int FindState(std::string_view name) const;
    int DefaultStateIndex() const { return defaultIndex_; }
    /// Index of the float parameter that scales a state's speed, or kNone.
    int SpeedParameterOf(int state) const { return speedParameters_[state]; }
    /// Any-state transitions, in list order.
    const std::vector<ResolvedTransition>& AnyStateTransitions() const { return any_; }
    /// The transitions out of one state, in list order.
    const std::vector<ResolvedTransition>& TransitionsFrom(int state) const {
        return fromState_[state];
    }

    static std::string_view TypeName(AnimatorParameterType type);
    /// A parameter name that some loaded controller gave this id; "" when none did.
    static std::string_view KnownParameterName(int id);
    std::string DisplayName() const;

private:
    std::vector<int> parameterIds_;
    std::vector<int> speedParameters_;
    std::vector<ResolvedTransition> any_;
    std::vector<std::vector<ResolvedTransition>> fromState_;
    int defaultIndex_ = kNone;
    bool prepared_ = false;
};

}  // namespace engine
