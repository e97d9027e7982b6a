/*
 * Runs a controller's state machine and writes the resulting poses to transforms. Rebind builds
 * the tables everything else indexes: values_ follows the controller's parameters, stateCurves_
 * its states, and bindings_ lines up with the three pose buffers. Each frame LateTick calls
 * pending entry events, lets Advance move time, call events, run the fade and take at most one
 * transition, then has WritePose sample and blend. Event methods can call back into the animator,
 * so enterCount_ grows with each entry and rebinding, and code that has called events compares it
 * before going on. The private playback methods expect Active() to be non-null.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

RB_REGISTER_COMPONENT(Animator, "Animator");

namespace {

using ParamType = AnimatorParameterType;
constexpr int kNone = AnimatorController::kNone;
// A speed that runs a short loop many times in one frame fires the events of the last passes
// only: nothing a player could tell apart, and a frame's work stays bounded.
constexpr double kMaxPassesPerFrame = 64;
// The fade's source when a fade interrupted another: the blend of that moment, held still.
constexpr int kHeldPose = -2;

// Words a parameter for a warning. Calls made by id pass an empty name, so the name is looked up
// among those that prepared controllers registered; an id without one reads like "with id 42".
std::string Label(int id, std::string_view name) {
    if (name.empty()) name = AnimatorController::KnownParameterName(id);
    if (name.empty()) return "with id " + std::to_string(id);
    return "'" + std::string(name) + "'";
}

// Only one of the two values counts: the vector for position and scale, the rotation for rotation.
// Callers can therefore hand over both halves of a Pose without looking at the property.
void Put(Transform& transform, AnimatedProperty property, const Vector3& vector,
         const Quaternion& rotation) {
    // Unchanged values are not written: a write tells every pose cache to look again.
    switch (property) {
        case AnimatedProperty::LocalPosition:
            if (!Vector3::ExactlyEquals(transform.LocalPosition(), vector)) {
                transform.SetLocalPosition(vector);
            }
            return;
        case AnimatedProperty::LocalRotation:
            if (!Quaternion::ExactlyEquals(transform.LocalRotation(), rotation)) {
                transform.SetLocalRotation(rotation);
            }
            return;
        case AnimatedProperty::LocalScale:
            if (!Vector3::ExactlyEquals(transform.LocalScale(), vector)) {
                transform.SetLocalScale(vector);
            }
            return;
    }
}

}  // namespace

// Only the controller and the speed are visited; the playback state is rebuilt by Rebind.
void Animator::Fields(FieldVisitor& visitor) {
    Component::Fields(visitor);
    visitor.Field("controller", controller);
    visitor.Field("speed", speed);
}

// Enabling again with the same controller keeps the state, its time and the parameters, because
// EnsureBound then finds nothing to do.
void Animator::OnEnable() {
    EnsureBound();
}

// Compares handles, not contents: assigning another controller rebinds at the next call, editing
// the bound one in place does not. everBound_ covers the first call, when both handles can be
// equal because no controller is set.
void Animator::EnsureBound() {
    if (!everBound_ || bound_.Handle() != controller.Handle()) Rebind();
}

void Animator::Rebind() {
    // Back to rest first, so that the rest pose taken below is not a sampled one.
    for (const Binding& binding : bindings_) {
        // A target that no longer resolves has nothing to restore and is skipped.
        if (Transform* target = binding.target.Get()) {
            Put(*target, binding.property, binding.rest.vector, binding.rest.rotation);
        }
    }
    bindings_.clear();
    stateCurves_.clear();
    values_.clear();
    current_ = kNone;
    source_ = kNone;
    time_ = 0;
    entryPending_ = false;
    // Counts as an entry even when no state is entered below, so an event loop whose method called
    // Rebind notices and stops instead of going on with the old state.
    ++enterCount_;
    bound_ = controller;
    usable_ = false;
    // Set before anything can fail: a controller that cannot be prepared is reported once, not
    // tried again every frame. usable_ stays false then, which makes Active() return null.
    everBound_ = true;

    AnimatorController* bound = bound_.Get();
    if (!bound) return;
    if (!bound->IsPrepared()) {
        try {
            bound->Prepare();
        } catch (const DataError& error) {
            Log::Error("the Animator on '" + Owner().Name() + "' cannot play: " + error.what());
            return;
        }
    }
    usable_ = true;

    // One slot per parameter in the controller's order, so an index from FindParameter fits here
    // too. The default is stored in all three forms and the parameter's type decides which one
    // counts: 3 gives number 3, integer 3 and flag true.
    values_.resize(bound->parameters.size());
    for (std::size_t p = 0; p < values_.size(); ++p) {
        const float start = bound->parameters[p].defaultValue.value;
        values_[p].number = start;
        values_[p].integer = static_cast<int>(start);
        values_[p].flag = start != 0;
    }

    stateCurves_.resize(bound->states.size());
    // Shared by all states, so a path missing from several clips is logged once, with the first
    // clip that uses it.
    std::vector<std::string_view> missing;
    for (std::size_t s = 0; s < bound->states.size(); ++s) {
        const AnimationClip* clip = bound->states[s].clip.Get();
        if (!clip) continue;
        for (std::size_t c = 0; c < clip->curves.size(); ++c) {
            const ClipCurve& curve = clip->curves[c];
            // An empty path means the animator's own object.
            Transform* target =
                curve.path.empty() ? &GetTransform() : GetTransform().Find(curve.path);
            if (!target) {
                if (std::find(missing.begin(), missing.end(), curve.path) == missing.end()) {
                    missing.push_back(curve.path);
                    Log::Warning("the Animator on '" + Owner().Name() + "': clip '" +
                                 clip->DisplayName() + "' animates '" + curve.path +
                                 "', which is not below '" + Owner().Name() + "'; ignored");
                }
                continue;
            }
            // States that animate the same property of the same object share one binding. If two
            // clips both rotate "Arm", both curves point at one slot, which lets two states' poses
            // be blended index by index and the rest pose be taken once.
            std::size_t index = 0;
            while (index < bindings_.size() && !(bindings_[index].target == target &&
                                                 bindings_[index].property == curve.property)) {
                ++index;
            }
            if (index == bindings_.size()) {
                // For a rotation binding the vector half holds the position, which Put ignores.
                bindings_.push_back(Binding{
                    target, curve.property,
                    Pose{curve.property == AnimatedProperty::LocalScale ? target->LocalScale()
                                                                        : target->LocalPosition(),
                         target->LocalRotation()}});
            }
            stateCurves_[s].push_back(CurveBinding{c, index});
        }
    }
    // BlendPose indexes all three by binding, so their sizes must match bindings_.
    pose_.resize(bindings_.size());
    fadePose_.resize(bindings_.size());
    heldPose_.resize(bindings_.size());
    // Entering at 0 only marks the entry events as pending. The next LateTick calls them, so no
    // event method runs in the middle of a binding.
    Enter(bound->DefaultStateIndex(), 0);
}

// Const because the getters warn too; it changes only the list passed in. Rebind does not clear
// these lists, so a key reported under one controller stays quiet under the next.
bool Animator::AlreadyWarned(std::vector<int>& warned, int key) const {
    if (std::find(warned.begin(), warned.end(), key) != warned.end()) return true;
    warned.push_back(key);
    return false;
}

// The three failures share one list keyed by id, so only the first problem with an id is logged,
// even if a later call fails for another reason.
int Animator::Find(int id, std::string_view name, AnimatorParameterType type,
                   bool orTrigger) const {
    const AnimatorController* active = Active();
    if (!active) {
        if (!AlreadyWarned(warnedParameters_, id)) {
            Log::Warning("the Animator on '" + Owner().Name() + "' has no controller to play, " +
                         "so no parameter " + Label(id, name));
        }
        return kNone;
    }
    const int index = active->FindParameter(id);
    if (index == kNone) {
        if (!AlreadyWarned(warnedParameters_, id)) {
            Log::Warning("the Animator on '" + Owner().Name() + "': controller '" +
                         active->DisplayName() + "' has no parameter " + Label(id, name));
        }
        return kNone;
    }
    const ParamType actual = active->parameters[index].type;
    // orTrigger is what lets GetBool read a trigger; SetBool on a trigger is still refused.
    if (actual != type && !(orTrigger && actual == ParamType::Trigger)) {
        if (!AlreadyWarned(warnedParameters_, id)) {
            Log::Warning("the Animator on '" + Owner().Name() + "': parameter " + Label(id, name) +
                         " of controller '" + active->DisplayName() + "' is a " +
                         std::string(AnimatorController::TypeName(actual)) + ", not a " +
                         std::string(AnimatorController::TypeName(type)));
        }
        return kNone;
    }
    return index;
}

// Binding comes first because Rebind resets every value: one set right after assigning
// `controller` would otherwise go into the old table and be lost.
void Animator::SetFlag(int id, std::string_view name, AnimatorParameterType type, bool value) {
    EnsureBound();
    if (const int index = Find(id, name, type, false); index != kNone) values_[index].flag = value;
}

// Getters are const and do not rebind. After `controller` is assigned they read the old binding
// until a setter, Play, OnEnable or LateTick has called EnsureBound.
bool Animator::GetFlag(int id, std::string_view name) const {
    const int index = Find(id, name, ParamType::Bool, true);
    return index != kNone && values_[index].flag;
}

// In all these pairs the id overload passes no name, while the name overload hashes on every call
// and passes the name along for the warning text.
void Animator::SetTrigger(int id) {
    SetFlag(id, {}, ParamType::Trigger, true);
}
void Animator::SetTrigger(std::string_view name) {
    SetFlag(StringToHash(name), name, ParamType::Trigger, true);
}
void Animator::ResetTrigger(int id) {
    SetFlag(id, {}, ParamType::Trigger, false);
}
void Animator::ResetTrigger(std::string_view name) {
    SetFlag(StringToHash(name), name, ParamType::Trigger, false);
}
void Animator::SetBool(int id, bool value) {
    SetFlag(id, {}, ParamType::Bool, value);
}
void Animator::SetBool(std::string_view name, bool value) {
    SetFlag(StringToHash(name), name, ParamType::Bool, value);
}
bool Animator::GetBool(int id) const {
    return GetFlag(id, {});
}
bool Animator::GetBool(std::string_view name) const {
    return GetFlag(StringToHash(name), name);
}

void Animator::SetFloat(int id, float value) {
    SetNumber(id, {}, value);
}
void Animator::SetFloat(std::string_view name, float value) {
    SetNumber(StringToHash(name), name, value);
}
float Animator::GetFloat(int id) const {
    return GetNumber(id, {});
}
float Animator::GetFloat(std::string_view name) const {
    return GetNumber(StringToHash(name), name);
}

// Types are not converted: SetFloat on an Int parameter warns and changes nothing.
void Animator::SetNumber(int id, std::string_view name, float value) {
    EnsureBound();
    if (const int index = Find(id, name, ParamType::Float, false); index != kNone) {
        values_[index].number = value;
    }
}

// A parameter that is unknown or of another type reads as 0.
float Animator::GetNumber(int id, std::string_view name) const {
    const int index = Find(id, name, ParamType::Float, false);
    return index == kNone ? 0.0f : values_[index].number;
}

void Animator::SetInteger(int id, int value) {
    SetWhole(id, {}, value);
}
void Animator::SetInteger(std::string_view name, int value) {
    SetWhole(StringToHash(name), name, value);
}
int Animator::GetInteger(int id) const {
    return GetWhole(id, {});
}
int Animator::GetInteger(std::string_view name) const {
    return GetWhole(StringToHash(name), name);
}

// Whole numbers have their own field so that large ones read back exactly; 16777217 would become
// 16777216 in a float.
void Animator::SetWhole(int id, std::string_view name, int value) {
    EnsureBound();
    if (const int index = Find(id, name, ParamType::Int, false); index != kNone) {
        values_[index].integer = value;
    }
}

int Animator::GetWhole(int id, std::string_view name) const {
    const int index = Find(id, name, ParamType::Int, false);
    return index == kNone ? 0 : values_[index].integer;
}

// The time is scaled by the state's length: 0.5 in a 2 second clip starts at 1 second. A negative
// time starts at 0.
void Animator::Play(std::string_view stateName, float normalizedTime) {
    EnsureBound();
    const AnimatorController* active = Active();
    const int state = active ? active->FindState(stateName) : kNone;
    if (state == kNone) {
        if (!AlreadyWarned(warnedStates_, StringToHash(stateName))) {
            Log::Warning("the Animator on '" + Owner().Name() + "' cannot play '" +
                         std::string(stateName) + "': " +
                         (active ? "controller '" + active->DisplayName() + "' has no such state"
                                 : std::string("it has no controller")));
        }
        return;
    }
    // Ends a running fade too; otherwise the new state would be blended with the old source.
    source_ = kNone;
    Enter(state, std::max(0.0f, normalizedTime) * EffectiveLength(state));
}

// The view points into the controller's own state name, so copy it to keep it beyond changes to
// the controller.
std::string_view Animator::CurrentStateName() const {
    const AnimatorController* active = Active();
    if (!active || current_ == kNone) return {};
    return active->states[current_].name;
}

// The checks before the comparison keep an empty name from matching when nothing plays.
bool Animator::IsInState(std::string_view stateName) const {
    return Active() && current_ != kNone && CurrentStateName() == stateName;
}

// time_ is neither wrapped nor clamped, so a state that does not loop also passes 1: 3 seconds
// into a 2 second clip gives 1.5.
float Animator::GetCurrentNormalizedTime() const {
    if (!Active() || current_ == kNone) return 0;
    return static_cast<float>(time_ / EffectiveLength(current_));
}

// Leaves the fade alone: Take and Play set source_ before calling this. Events at time 0 need the
// pending flag because Advance calls only those after its start time. enterCount_ grows even when
// a state enters itself, which comparing current_ would not show.
void Animator::Enter(int state, double time) {
    current_ = state;
    time_ = time;
    entryPending_ = time == 0;
    ++enterCount_;
}

// The state's speed times its parameter, if it has one: 2 with a parameter of 0.5 gives 1. The
// animator's own speed is left out because Advance already has it in its delta.
float Animator::StateSpeed(int state) const {
    const AnimatorController* active = Active();
    float stateSpeed = active->states[state].speed;
    if (const int parameter = active->SpeedParameterOf(state); parameter != kNone) {
        stateSpeed *= values_[parameter].number;
    }
    // Clips never play backwards here: a negative speed holds the pose.
    return std::max(0.0f, stateSpeed);
}

// Never 0, because callers divide by it.
double Animator::EffectiveLength(int state) const {
    const AnimationClip* clip = Active()->states[state].clip.Get();
    return clip && clip->length > 0 ? static_cast<double>(clip->length) : 1.0;
}

// Both times are normalized times of the current state. The exit time and all conditions must hold
// in the same frame.
bool Animator::Ready(const AnimatorController::ResolvedTransition& transition, double previous,
                     double now) const {
    if (transition.hasExitTime) {
        const double exit = transition.exitTime;
        // In a loop the exit counts only in the frame that crosses it. With exit 0.75, going from
        // 1.5 to 1.8 gives pass 1 and 1.75 is reached; going from 1.8 to 1.9 gives pass 2, and
        // 2.75 is still ahead. A state that does not loop stays ready once the exit is reached, so
        // its conditions may come true later.
        if (Active()->states[current_].loop) {
            // The first exit + k (k a whole number, 0 or more) after the previous time.
            const double pass = std::max(0.0, std::floor(previous - exit) + 1);
            if (exit + pass > now) return false;
        } else if (now < exit) {
            return false;
        }
    }
    // An empty list holds, which leaves the exit time alone to decide.
    for (const AnimatorController::ResolvedCondition& condition : transition.conditions) {
        const Value& value = values_[condition.parameter];
        const float threshold = condition.threshold;
        const bool isInt = Active()->parameters[condition.parameter].type == ParamType::Int;
        const float number = isInt ? static_cast<float>(value.integer) : value.number;
        bool holds = false;
        // Prepare has refused modes that do not fit the parameter's type, so the field read here
        // is the one the setters write.
        switch (condition.mode) {
            case AnimatorConditionMode::If:
                holds = value.flag;
                break;
            case AnimatorConditionMode::IfNot:
                holds = !value.flag;
                break;
            case AnimatorConditionMode::Greater:
                holds = number > threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = number < threshold;
                break;
            case AnimatorConditionMode::Equals:
                holds = number == threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = number != threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// The order decides: any-state transitions come before the state's own, each in the controller's
// order, and the first one ready wins.
const AnimatorController::ResolvedTransition* Animator::PickTransition(double previous,
                                                                       double now) const {
    const AnimatorController* active = Active();
    for (const auto& transition : active->AnyStateTransitions()) {
        // Without this, an any-state transition on a Bool would restart its own target for as long
        // as the Bool stays true.
        if (transition.to == current_ && !transition.canTransitionToSelf) continue;
        if (Ready(transition, previous, now)) return &transition;
    }
    for (const auto& transition : active->TransitionsFrom(current_)) {
        if (Ready(transition, previous, now)) return &transition;
    }
    return nullptr;
}

void Animator::Take(const AnimatorController::ResolvedTransition& transition) {
    const AnimatorController* active = Active();
    // Uses up only the triggers this transition tests; others stay set for later transitions.
    for (const auto& condition : transition.conditions) {
        if (active->parameters[condition.parameter].type == ParamType::Trigger) {
            values_[condition.parameter].flag = false;
        }
    }
    if (transition.duration > 0) {
        // The state and time being left are saved before Enter overwrites them.
        if (source_ == kNone) {
            source_ = current_;
            sourceTime_ = time_;
        } else {
            // Fading from either state of the interrupted fade alone would make the pose jump.
            BlendPose(pose_);
            // Blended into pose_ and then copied, because heldPose_ may itself be the source of
            // that blend. It also has to happen before fadeElapsed_ is reset, or the weight would
            // be 0.
            heldPose_ = pose_;
            source_ = kHeldPose;
        }
        fadeElapsed_ = 0;
        fadeDuration_ = transition.duration;
        fadeInterruptible_ = transition.interruptible;
    } else {
        // An immediate change also drops a fade that was running.
        source_ = kNone;
    }
    Enter(transition.to, 0);
    FireEntryEvents();
}

// The flag is cleared before the calls: an event's method may Play a state from 0, and clearing
// afterwards would lose that state's entry events. The range from 0 to 0 meets only events at
// exactly 0.
void Animator::FireEntryEvents() {
    entryPending_ = false;
    FireEvents(current_, 0, 0, true);
}

void Animator::FireEvents(int state, double from, double to, bool includeFrom) {
    const AnimatorState& playing = Active()->states[state];
    const AnimationClip* clip = playing.clip.Get();
    if (!clip || clip->SortedEvents().empty()) return;
    const std::uint64_t entered = enterCount_;
    // Leaving out the start makes an event on a frame boundary count once: one at 0.5 is met going
    // from 0.4 to 0.5, but not from 0.5 to 0.6.
    auto met = [&](double at) { return (includeFrom ? at >= from : at > from) && at <= to; };
    if (!playing.loop) {
        for (const AnimationClip::BoundEvent& event : clip->SortedEvents()) {
            if (!met(event.time)) continue;
            Call(*clip, event);
            if (enterCount_ != entered) return;
        }
        return;
    }
    const double length = EffectiveLength(state);
    // Event times are repeated for each pass the interval touches. For a length of 2, going from
    // 1.5 to 4.5 covers passes 0 to 2, and an event at 1 falls at 1, 3 and 5, of which only 3 is
    // met.
    const double last = std::floor(to / length);
    const double first = std::max(std::floor(from / length), last - kMaxPassesPerFrame);
    for (double pass = first; pass <= last; ++pass) {
        for (const AnimationClip::BoundEvent& event : clip->SortedEvents()) {
            const double at = pass * length + event.time;
            // Stopping here relies on the events being in order of time.
            if (at > to) break;
            if (!met(at)) continue;
            Call(*clip, event);
            if (enterCount_ != entered) return;
        }
    }
}

// A missing target is reported once per method, whichever clips call it, and the event is skipped.
void Animator::Call(const AnimationClip& clip, const AnimationClip::BoundEvent& event) {
    Object* target = event.method->findTarget(Owner());
    if (!target) {
        if (std::find(warnedMethods_.begin(), warnedMethods_.end(), event.method) ==
            warnedMethods_.end()) {
            warnedMethods_.push_back(event.method);
            Log::Warning("the Animator on '" + Owner().Name() + "': clip '" + clip.DisplayName() +
                         "' calls '" + event.method->name + "', but '" + Owner().Name() +
                         "' has no component for it");
        }
        return;
    }
    // The method may set parameters, Play or Rebind, so callers check enterCount_ afterwards.
    event.method->call(*target, event.argument);
}

// Writes only the slots this state has curves for, so the caller must fill the pose with rest
// values first.
void Animator::SamplePose(int state, double time, std::vector<Pose>& pose) const {
    const AnimationClip* clip = Active()->states[state].clip.Get();
    if (!clip) return;
    float at = 0;
    // At 5 seconds a looping 2 second clip is sampled at 1 and any other is held at 2. The
    // wrapping is done in double so that long-running loops keep their precision.
    if (clip->length > 0) {
        at = Active()->states[state].loop
                 ? static_cast<float>(std::fmod(time, static_cast<double>(clip->length)))
                 : static_cast<float>(std::min(time, static_cast<double>(clip->length)));
    }
    for (const CurveBinding& curve : stateCurves_[state]) {
        if (bindings_[curve.binding].property == AnimatedProperty::LocalRotation) {
            pose[curve.binding].rotation = clip->SampleRotation(curve.curve, at);
        } else {
            pose[curve.binding].vector = clip->SampleVector(curve.curve, at);
        }
    }
}

// The result must not go into fadePose_ or heldPose_, which are read as the source.
void Animator::BlendPose(std::vector<Pose>& pose) {
    for (std::size_t i = 0; i < bindings_.size(); ++i)
        pose[i] = bindings_[i].rest;
    SamplePose(current_, time_, pose);
    if (source_ == kNone) return;
    // A held pose is already complete and does not move, so there is nothing to sample.
    if (source_ != kHeldPose) {
        for (std::size_t i = 0; i < bindings_.size(); ++i)
            fadePose_[i] = bindings_[i].rest;
        SamplePose(source_, sourceTime_, fadePose_);
    }
    const std::vector<Pose>& from = source_ == kHeldPose ? heldPose_ : fadePose_;
    // 0 shows the source, 1 the current state: 0.1 seconds into a 0.4 second fade gives 0.25. The
    // duration is above 0 here because Take sets a source only for such transitions.
    const float weight = Mathf::Clamp01(fadeElapsed_ / fadeDuration_);
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        pose[i].vector = Vector3::Lerp(from[i].vector, pose[i].vector, weight);
        pose[i].rotation = Quaternion::Slerp(from[i].rotation, pose[i].rotation, weight);
    }
}

void Animator::WritePose() {
    BlendPose(pose_);
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        if (Transform* target = bindings_[i].target.Get()) {
            Put(*target, bindings_[i].property, pose_[i].vector, pose_[i].rotation);
        }
    }
}

void Animator::LateTick() {
    EnsureBound();
    if (!Active() || current_ == kNone) return;
    const std::uint64_t entered = enterCount_;
    // Play and Rebind leave their entry events to this point; Take calls its own at once.
    if (entryPending_) FireEntryEvents();
    // An event's method may have entered another state: that one plays from the next frame.
    if (enterCount_ == entered) Advance();
    // Runs even when Advance was skipped, so a state entered by an event shows its pose this
    // frame.
    WritePose();
}

void Animator::Advance() {
    const std::uint64_t entered = enterCount_;
    // A negative animator speed holds everything still, as a negative state speed does.
    const double delta = std::max(0.0, static_cast<double>(Time::DeltaTime()) * speed);
    const double previous = time_;
    time_ += delta * StateSpeed(current_);
    // Events come before the choice of transition, so parameters their methods set count in this
    // frame's conditions.
    FireEvents(current_, previous, time_, false);
    if (enterCount_ != entered) return;

    if (source_ != kNone) {
        if (source_ != kHeldPose) sourceTime_ += delta * StateSpeed(source_);
        // The fade follows the animator's speed but not the states' own: at speed 0.5 a 0.4 second
        // fade takes 0.8 seconds. Ending it here, before the check below, allows a new transition
        // in the same frame.
        fadeElapsed_ += static_cast<float>(delta);
        if (fadeElapsed_ >= fadeDuration_) source_ = kNone;
    }
    // A looping state's exit time crossed during such a fade is passed over and waits for the next
    // pass.
    if (source_ != kNone && !fadeInterruptible_) return;
    const double length = EffectiveLength(current_);
    // One transition per frame at most, and the new state starts at 0: time left over past the
    // exit is not carried into it.
    if (const auto* transition = PickTransition(previous / length, time_ / length)) {
        Take(*transition);
    }
}

}  // namespace engine
