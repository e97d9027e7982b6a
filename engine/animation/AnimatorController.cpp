/*
 * Turns a controller's data, which refers to parameters and states by name, into index tables that
 * an animator can follow without comparing strings each frame. Prepare checks everything and
 * builds the tables in local variables, then moves them into the members in one go at the end.
 * FindParameter reads those tables, while FindState searches the states directly. Prepare also
 * adds parameter names to a map shared by all controllers, which turns an id back into a name for
 * messages.
 */
#include "engine/animation/AnimatorController.h"

#include <cmath>
#include <map>

#include "engine/data/ReadContext.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

RB_REGISTER_ASSET(AnimatorController, "AnimatorController");

namespace {

// Made on first use, so it does not depend on the order in which static objects are set up.
std::map<int, std::string>& KnownNames() {
    static std::map<int, std::string> names;
    return names;
}

// Equality is limited to Int, so it is never tried on a Float with rounding in it. Because Prepare
// applies this table, the animator can pick a value's field without checking the type again.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::IfNot:
            return type == AnimatorParameterType::Bool;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual:
            return type == AnimatorParameterType::Int;
    }
    // Reached only for a mode outside those listed, which then fits no type.
    return false;
}

}  // namespace

// The resolved tables are not visited, so Prepare has to run before the data read here can be
// played.
void AnimatorController::Fields(FieldVisitor& visitor) {
    Asset::Fields(visitor);
    visitor.Field("parameters", parameters);
    visitor.Field("states", states);
    visitor.Field("defaultState", defaultState);
    visitor.Field("transitions", transitions);
}

std::string AnimatorController::DisplayName() const {
    return AssetPath().empty() ? std::string("(controller made in code)") : AssetPath() + ".json";
}

// Clearing the flag first means that a failure leaves the controller unprepared, with its earlier
// tables untouched. The code after each Fail relies on that call not returning: an unknown
// parameter, for example, would otherwise be used as an index.
void AnimatorController::Prepare() {
    prepared_ = false;
    // The PointerScope objects below tell it which part of the data is being checked, so that an
    // error can name the place.
    ReadContext context(DisplayName(), nullptr);

    std::vector<int> ids(parameters.size());
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        PointerScope listScope(context, "parameters");
        PointerScope indexScope(context, p);
        const AnimatorParameter& parameter = parameters[p];
        if (parameter.name.empty()) {
            PointerScope scope(context, "name");
            context.Fail("a parameter needs a name");
        }
        ids[p] = AnimatorNameHash(parameter.name);
        // Compares ids rather than names because lookups go by id: two different names with the
        // same hash could not be told apart, so that fails too, with its own message.
        for (std::size_t other = 0; other < p; ++other) {
            if (ids[other] == ids[p]) {
                PointerScope scope(context, "name");
                context.Fail(parameters[other].name == parameter.name
                                 ? "a second parameter named '" + parameter.name + "'"
                                 : "'" + parameter.name + "' and '" + parameters[other].name +
                                       "' have the same id: rename one");
            }
        }
        // The animator casts this default to int, which would silently cut 2.5 to 2.
        if (parameter.type == AnimatorParameterType::Int &&
            parameter.defaultValue.value != std::floor(parameter.defaultValue.value)) {
            PointerScope scope(context, "default");
            context.Fail("an Int parameter starts at a whole number");
        }
    }

    // This also makes index 0 valid as the default state below.
    if (states.empty()) {
        PointerScope scope(context, "states");
        context.Fail("a controller needs at least one state");
    }
    // kNone stays for states whose speed no parameter scales.
    std::vector<int> speedParameters(states.size(), kNone);
    for (std::size_t s = 0; s < states.size(); ++s) {
        PointerScope listScope(context, "states");
        PointerScope indexScope(context, s);
        const AnimatorState& state = states[s];
        {
            PointerScope scope(context, "name");
            if (state.name.empty()) context.Fail("a state needs a name");
            // A transition from this name is read as coming from any state, so a state called that
            // could have no transitions of its own.
            if (state.name == kAnyState) {
                context.Fail(std::string("'") + kAnyState + "' names every state in a transition");
            }
            for (std::size_t other = 0; other < s; ++other) {
                if (states[other].name == state.name) {
                    context.Fail("a second state named '" + state.name + "'");
                }
            }
        }
        // Infinity or NaN would spread into the state's time. Negative speeds are accepted; the
        // animator plays them as 0.
        if (!std::isfinite(state.speed)) {
            PointerScope scope(context, "speed");
            context.Fail("a state's speed is a finite number");
        }
        if (!state.speedParameter.empty()) {
            PointerScope scope(context, "speedParameter");
            int found = kNone;
            for (std::size_t p = 0; p < parameters.size(); ++p) {
                if (parameters[p].name == state.speedParameter) found = static_cast<int>(p);
            }
            if (found == kNone) context.Fail("unknown parameter '" + state.speedParameter + "'");
            // Only a Float will do because the animator multiplies by the number field, which
            // SetInteger does not change.
            if (parameters[found].type != AnimatorParameterType::Float) {
                context.Fail("'" + state.speedParameter + "' is a " +
                             std::string(TypeName(parameters[found].type)) + ", not a Float");
            }
            speedParameters[s] = found;
        }
        // A clip shared by several states is prepared only the first time.
        if (AnimationClip* clip = state.clip.Get(); clip && !clip->IsPrepared()) clip->Prepare();
    }

    auto stateIndex = [this](std::string_view name) {
        for (std::size_t s = 0; s < states.size(); ++s) {
            if (states[s].name == name) return static_cast<int>(s);
        }
        return kNone;
    };
    // Without a named default the first state is used.
    int defaultIndex = 0;
    if (!defaultState.empty()) {
        defaultIndex = stateIndex(defaultState);
        if (defaultIndex == kNone) {
            PointerScope scope(context, "defaultState");
            context.Fail("unknown state '" + defaultState + "'");
        }
    }

    // Splitting the transitions keeps their order within each list, and that order is their
    // priority when several are ready.
    std::vector<ResolvedTransition> any;
    std::vector<std::vector<ResolvedTransition>> fromState(states.size());
    for (std::size_t t = 0; t < transitions.size(); ++t) {
        PointerScope listScope(context, "transitions");
        PointerScope indexScope(context, t);
        const AnimatorTransition& transition = transitions[t];
        ResolvedTransition resolved;
        resolved.hasExitTime = transition.hasExitTime;
        resolved.exitTime = transition.exitTime;
        resolved.duration = transition.duration;
        resolved.canTransitionToSelf = transition.canTransitionToSelf;
        resolved.interruptible = transition.interruptible;
        // For any state `from` is not set here. An unknown name has failed by the time the
        // transition is sorted into a list, so kNone there can only mean any state.
        if (transition.from != kAnyState) {
            PointerScope scope(context, "from");
            resolved.from = stateIndex(transition.from);
            if (resolved.from == kNone) {
                context.Fail("unknown state '" + transition.from + "' (a state's name, or " +
                             kAnyState + ")");
            }
        }
        {
            PointerScope scope(context, "to");
            resolved.to = stateIndex(transition.to);
            if (resolved.to == kNone) context.Fail("unknown state '" + transition.to + "'");
        }
        // With neither, the transition would be ready the first time it is tried.
        if (transition.conditions.empty() && !transition.hasExitTime) {
            context.Fail("a transition needs a condition or an exit time, or it never waits");
        }
        // The finite test is needed as well: NaN is not less than 0, so the sign test alone would
        // accept it.
        if (!std::isfinite(transition.duration) || transition.duration < 0) {
            PointerScope scope(context, "duration");
            context.Fail("a cross-fade lasts 0 seconds or more");
        }
        // Checked even when hasExitTime is off. Values above 1 are fine: 2.5 is half way through
        // the third pass of a loop.
        if (!std::isfinite(transition.exitTime) || transition.exitTime < 0) {
            PointerScope scope(context, "exitTime");
            context.Fail("an exit time is a normalized time, 0 or more");
        }
        for (std::size_t c = 0; c < transition.conditions.size(); ++c) {
            PointerScope conditionsScope(context, "conditions");
            PointerScope conditionScope(context, c);
            const AnimatorCondition& condition = transition.conditions[c];
            ResolvedCondition out{kNone, condition.mode, condition.threshold};
            PointerScope scope(context, "parameter");
            for (std::size_t p = 0; p < parameters.size(); ++p) {
                if (parameters[p].name == condition.parameter) out.parameter = static_cast<int>(p);
            }
            if (out.parameter == kNone) {
                context.Fail("unknown parameter '" + condition.parameter + "'");
            }
            const AnimatorParameterType type = parameters[out.parameter].type;
            // Still inside the "parameter" scope, so a mode that does not fit is reported at the
            // parameter's name.
            if (!ModeFits(condition.mode, type)) {
                context.Fail("'" + condition.parameter + "' is a " + std::string(TypeName(type)) +
                             ", which this mode cannot test");
            }
            resolved.conditions.push_back(out);
        }
        if (resolved.from == kNone) {
            any.push_back(std::move(resolved));
        } else {
            fromState[resolved.from].push_back(std::move(resolved));
        }
    }

    // Reached only when every check has passed, so the tables always belong to the same version of
    // the data.
    parameterIds_ = std::move(ids);
    speedParameters_ = std::move(speedParameters);
    any_ = std::move(any);
    fromState_ = std::move(fromState);
    defaultIndex_ = defaultIndex;
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        // emplace keeps an existing entry: if two controllers use different names with the same
        // id, messages show the one prepared first.
        KnownNames().emplace(parameterIds_[p], parameters[p].name);
    }
    prepared_ = true;
}

// The result indexes `parameters` and an animator's values alike. Before the first successful
// Prepare the list is empty and every id gives kNone.
int AnimatorController::FindParameter(int id) const {
    for (std::size_t p = 0; p < parameterIds_.size(); ++p) {
        if (parameterIds_[p] == id) return static_cast<int>(p);
    }
    return kNone;
}

// Names must match exactly, and the first match wins; Prepare makes sure there is only one.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t s = 0; s < states.size(); ++s) {
        if (states[s].name == name) return static_cast<int>(s);
    }
    return kNone;
}

// A value missing from the name table gives "?" so that messages can still be built.
std::string_view AnimatorController::TypeName(AnimatorParameterType type) {
    for (const auto& entry : EnumNames<AnimatorParameterType>::values) {
        if (entry.value == type) return entry.name;
    }
    return "?";
}

// Empty for an id that no controller has registered. Entries are never removed or changed, so the
// view stays valid.
std::string_view AnimatorController::KnownParameterName(int id) {
    auto it = KnownNames().find(id);
    return it == KnownNames().end() ? std::string_view{} : std::string_view(it->second);
}

}  // namespace engine
