/*
 * Turns the keys and events of a clip, as written in its data, into checked arrays that can be
 * sampled by time. Prepare does all the checking and builds one sampled entry per curve, under the
 * same index, plus a time-sorted list of events bound to their methods. SampleVector and
 * SampleRotation then read only those entries, both finding their place through KeyBefore. Later
 * edits to the curves or events therefore have no effect on sampling until Prepare runs again.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/data/ReadContext.h"
#include "engine/data/RefCodecs.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

RB_REGISTER_ASSET(AnimationClip, "AnimationClip");

// Visits only the written form. What Prepare derived from it is not touched here, so changed
// fields need another Prepare.
void AnimationClip::Fields(FieldVisitor& visitor) {
    Asset::Fields(visitor);
    visitor.Field("length", length);
    visitor.Field("curves", curves);
    visitor.Field("events", events);
}

// Prepare hands this name to its error context, so a clip without an asset path still gets a
// readable name in messages.
std::string AnimationClip::DisplayName() const {
    return AssetPath().empty() ? std::string("(clip made in code)") : AssetPath() + ".json";
}

void AnimationClip::Prepare() {
    // Cleared first, so a clip that fails any check below is left unprepared, even if it was
    // prepared before.
    prepared_ = false;
    ReadContext context(DisplayName(), nullptr);
    if (!std::isfinite(length) || length < 0) {
        PointerScope scope(context, "length");
        context.Fail("a clip's length is a number of seconds, 0 or more");
    }

    std::vector<Sampled> sampled(curves.size());
    for (std::size_t c = 0; c < curves.size(); ++c) {
        // The scopes nest and together spell the place of a failure, such as curves, 1, keys, 0,
        // time.
        PointerScope curveScope(context, "curves");
        PointerScope indexScope(context, c);
        const ClipCurve& curve = curves[c];
        // Two curves on the same property of the same object would overwrite each other, so the
        // pair is refused. Different properties of one path are fine.
        for (std::size_t other = 0; other < c; ++other) {
            if (curves[other].path == curve.path && curves[other].property == curve.property) {
                context.Fail("curve " + std::to_string(c) + " animates what curve " +
                             std::to_string(other) + " animates ('" + curve.path + "')");
            }
        }
        // Must come before front() below, and KeyBefore also relies on at least one time.
        if (curve.keys.empty()) {
            PointerScope scope(context, "keys");
            context.Fail("a curve needs at least one key");
        }
        const bool rotation = curve.property == AnimatedProperty::LocalRotation;
        const std::size_t size = curve.keys.front().value.size();
        Sampled& out = sampled[c];
        for (std::size_t k = 0; k < curve.keys.size(); ++k) {
            PointerScope keysScope(context, "keys");
            PointerScope keyScope(context, k);
            const ClipKey& key = curve.keys[k];
            // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2, times just
            // under 1 approach the second key, and time 1 gives the third.
            if (!std::isfinite(key.time) || (k > 0 && key.time < curve.keys[k - 1].time)) {
                PointerScope scope(context, "time");
                context.Fail("key times are finite and never go back");
            }
            PointerScope valueScope(context, "value");
            if (rotation && key.value.size() != 3 && key.value.size() != 4) {
                context.Fail(
                    "a rotation key is Euler degrees [x, y, z] or a quaternion "
                    "[x, y, z, w]");
            }
            if (!rotation && key.value.size() != 3) context.Fail("a key is [x, y, z]");
            if (key.value.size() != size) {
                context.Fail("every key of a curve has the form of its first key");
            }
            out.times.push_back(key.time);
            const std::vector<float>& v = key.value;
            // All keys share one size, so a curve fills either rotations or vectors, never both;
            // SampleRotation tells the two forms apart by that. Quaternions are normalized once
            // here rather than at each sample.
            if (size == 4) {
                out.rotations.push_back(Quaternion::Normalize(Quaternion(v[0], v[1], v[2], v[3])));
            } else {
                out.vectors.emplace_back(v[0], v[1], v[2]);
            }
        }
    }

    std::vector<BoundEvent> bound(events.size());
    for (std::size_t e = 0; e < events.size(); ++e) {
        PointerScope eventsScope(context, "events");
        PointerScope indexScope(context, e);
        const ClipEvent& event = events[e];
        // Both ends count as inside. The length was checked above, so this comparison is against a
        // finite number.
        if (!std::isfinite(event.time) || event.time < 0 || event.time > length) {
            PointerScope scope(context, "time");
            context.Fail("an event's time lies within the clip, 0 to its length");
        }
        const BindableMethod* method = nullptr;
        {
            PointerScope scope(context, "function");
            method = TypeRegistry::Instance().FindMethod(event.function);
            if (!method) context.Fail("unknown method '" + event.function + "'");
        }
        PointerScope scope(context, "argument");
        // A temporary holder for reading the argument; only its method and argument go on into the
        // bound event.
        auto binding = std::make_shared<DataBinding>();
        binding->method = method;
        if (event.argument.value.is_null()) {
            if (method->argument != BindingArgumentKind::None) {
                context.Fail("'" + method->name + "' needs an argument");
            }
        } else if (method->argument == BindingArgumentKind::Object) {
            context.Fail("'" + method->name +
                         "' takes an object, which a clip, outside every tree, cannot name");
        } else {
            detail::ReadBindingArgument(event.argument.value, *method, binding, context);
        }
        bound[e] = BoundEvent{event.time, method, binding->argument};
    }
    // Sorts the bound copies, so the events field keeps the order it was written in.
    std::stable_sort(bound.begin(), bound.end(),
                     [](const BoundEvent& a, const BoundEvent& b) { return a.time < b.time; });

    // Results are built in locals and moved in only after every check has passed, so a failure
    // never leaves half-built curves.
    sampled_ = std::move(sampled);
    sortedEvents_ = std::move(bound);
    prepared_ = true;
}

// Returns the key at or before the time and sets blend to the fraction of the way to the next one.
// With keys at 0, 2 and 6, time 3 gives key 1 and blend 0.25. Times outside the keys hold the
// first or last key with blend 0.
std::size_t AnimationClip::KeyBefore(const Sampled& sampled, float time, float& blend) const {
    const std::vector<float>& times = sampled.times;
    blend = 0;
    if (times.size() == 1 || time <= times.front()) return 0;
    if (time >= times.back()) return times.size() - 1;
    // The returns above leave a time strictly between the first and last key, so next is at least
    // 1 and within the array.
    const auto after = std::upper_bound(times.begin(), times.end(), time);
    const std::size_t next = static_cast<std::size_t>(after - times.begin());
    const float span = times[next] - times[next - 1];
    blend = span > 0 ? (time - times[next - 1]) / span : 1.0f;
    return next - 1;
}

Vector3 AnimationClip::SampleVector(std::size_t curve, float time) const {
    const Sampled& sampled = sampled_[curve];
    float blend = 0;
    const std::size_t key = KeyBefore(sampled, time, blend);
    // More than a shortcut: at the last key blend is 0 and key + 1 does not exist.
    if (blend == 0) return sampled.vectors[key];
    return Vector3::LerpUnclamped(sampled.vectors[key], sampled.vectors[key + 1], blend);
}

Quaternion AnimationClip::SampleRotation(std::size_t curve, float time) const {
    const Sampled& sampled = sampled_[curve];
    float blend = 0;
    const std::size_t key = KeyBefore(sampled, time, blend);
    if (!sampled.rotations.empty()) {
        if (blend == 0) return sampled.rotations[key];
        return Quaternion::Slerp(sampled.rotations[key], sampled.rotations[key + 1], blend);
    }
    if (blend == 0) return Quaternion::Euler(sampled.vectors[key]);
    // Blends the degrees before converting. From 0 to 360 degrees about one axis, blend 0.25 gives
    // 90; as quaternions both keys are the same pose and nothing would turn.
    return Quaternion::Euler(
        Vector3::LerpUnclamped(sampled.vectors[key], sampled.vectors[key + 1], blend));
}

}  // namespace engine
