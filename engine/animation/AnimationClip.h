#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/Asset.h"
#include "engine/data/FieldVisitor.h"
#include "engine/events/DataBinding.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale };

template <>
struct EnumNames<AnimatedProperty> {
    static constexpr EnumName<AnimatedProperty> values[] = {
        {"localPosition", AnimatedProperty::LocalPosition},
        {"localRotation", AnimatedProperty::LocalRotation},
        {"localScale", AnimatedProperty::LocalScale}};
};

/// One key of a curve: [x, y, z], or for a rotation Euler degrees [x, y, z] or a quaternion
/// [x, y, z, w].
struct ClipKey {
    float time = 0;
    std::vector<float> value;

    void Fields(FieldVisitor& v) {
        v.Field("time", time);
        v.Field("value", value);
    }
};

/// The keys of one property of one object: `path` names it below the animator's object by
/// child names ("Body/ArmR"); "" is the animator's object itself.
struct ClipCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<ClipKey> keys;

    void Fields(FieldVisitor& v) {
        v.Field("path", path);
        v.Field("property", property);
        v.Field("keys", keys);
    }
};

/// An event's argument as written (null for none, true/false, a number, a string): it is read
/// against the argument kind of the event's method once the whole clip is read.
struct ClipEventArgument {
    nlohmann::json value;
};

template <>
struct FieldCodec<ClipEventArgument> : PlainCopy<ClipEventArgument> {
    static void Read(const nlohmann::json& json, ClipEventArgument& argument,
                     ReadContext& context) {
        if (!json.is_null() && !json.is_boolean() && !json.is_number() && !json.is_string()) {
            detail::Expected(json, context, "true, false, a number or a string");
        }
        argument.value = json;
    }
    static nlohmann::json Write(const ClipEventArgument& argument, const WriteContext&) {
        return argument.value;
    }
};

/// At `time` seconds into the clip, calls the bindable method `function` ("Class.Method") on
/// the first component of that class on the animator's object.
struct ClipEvent {
    float time = 0;
    std::string function;
    ClipEventArgument argument;

    void Fields(FieldVisitor& v) {
        v.Field("time", time);
        v.Field("function", function);
        v.Field("argument", argument);
    }
};

/// Keyed local poses of objects below an animator, and events at given times. Keys are
/// interpolated linearly; a rotation keyed in Euler degrees is interpolated in degrees, so
/// keys may turn more than half a turn apart.
class AnimationClip : public Asset {
public:
    /// Seconds.
    float length = 1;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;

    /// An event ready to call.
    struct BoundEvent {
        float time = 0;
        const BindableMethod* method = nullptr;
        BindingArgument argument;
    };

    void Fields(FieldVisitor& visitor) override;
    void OnLoaded() override { Prepare(); }
    /// Checks the fields and builds the form the animator samples; a DataError names the file
    /// and the place. Loading calls it; a clip filled in code calls it once filled.
    void Prepare();
    bool IsPrepared() const { return prepared_; }

    /// The events in time order (equal times in the order written).
    const std::vector<BoundEvent>& SortedEvents() const { return sortedEvents_; }
    /// Position or scale of curve `curve` (not a rotation) at `time` seconds.
    Vector3 SampleVector(std::size_t curve, float time) const;
    /// Rotation of curve `curve` (a rotation curve) at `time` seconds.
    Quaternion SampleRotation(std::size_t curve, float time) const;

    /// The asset's file for messages; a note when it was made in code.
    std::string DisplayName() const;

private:
    struct Sampled {
        std::vector<float> times;
        std::vector<Vector3> vectors;       // positions, scales, or Euler degrees
        std::vector<Quaternion> rotations;  // quaternion-keyed rotations
    };

    std::size_t KeyBefore(const Sampled& sampled, float time, float& blend) const;

    std::vector<Sampled> sampled_;
    std::vector<BoundEvent> sortedEvents_;
    bool prepared_ = false;
};

}  // namespace engine
