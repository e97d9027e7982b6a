/*
 * Defines fixture assets and components whose Fields methods hand members to a FieldVisitor under
 * string names, so one listing serves whichever visitor is passed in. A derived class calls its
 * base's Fields first and then adds its own. Members left out of Fields hold what the methods
 * record when they are called.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/data/DataError.h"
#include "engine/data/FieldVisitor.h"
#include "engine/events/Event.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/scene/Component.h"

namespace engine::fixtures {

enum class Side { Left = 0, Right = 1 };

// Neither an asset nor a component: Unit holds it by value and passes it on as the single field
// "stats".
struct Stats {
    int hp = 0;
    float armor = 0;
    std::vector<int> tiers;
    void Fields(FieldVisitor& v) {
        v.Field("hp", hp);
        v.Field("armor", armor);
        v.Field("tiers", tiers);
    }
};

class Tuning : public Asset {
public:
    float speed = 1;
    void Fields(FieldVisitor& v) override {
        Asset::Fields(v);
        v.Field("speed", speed);
    }
};

class Marker : public Component {
public:
    std::string tag;
    // Left out of Fields, so a visitor does not see it; it only counts calls to Ping.
    int pings = 0;
    void Ping() { ++pings; }
    void Fields(FieldVisitor& v) override {
        Component::Fields(v);
        v.Field("tag", tag);
    }
};

/// A component with a field of every kind data knows.
class Unit : public Component {
public:
    bool armed = false;
    int count = 0;
    float speed = 0;
    double percent = 0;
    std::string title;
    Side side = Side::Left;
    Vector3 offset;
    Quaternion facing;
    Color tint;
    AnimationCurve curve;
    Gradient fade;
    Stats stats;
    std::array<int, 2> pair{};
    Ref<SceneObject> body;
    Ref<Marker> marker;
    Ref<Tuning> tuning;
    Ref<Unit> spawnable;
    Event<> onHit;
    Event<int> onDamage;

    // Filled by both Hit and Tally in call order and left out of Fields, so it shows what was
    // called, not what was visited.
    std::vector<int> received;
    void Hit(int amount) { received.push_back(amount); }
    /// Takes a whole number of another type than the events' int.
    void Tally(long amount) { received.push_back(static_cast<int>(amount)); }
    // Starts as Left, so only a call with Right leaves a visible change.
    Side faced = Side::Left;
    void Face(Side to) { faced = to; }

    void Fields(FieldVisitor& v) override {
        Component::Fields(v);
        v.Field("armed", armed);
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("percent", percent);
        v.Field("title", title);
        v.Field("side", side);
        v.Field("offset", offset);
        v.Field("facing", facing);
        v.Field("tint", tint);
        v.Field("curve", curve);
        v.Field("fade", fade);
        v.Field("stats", stats);
        v.Field("pair", pair);
        v.Field("body", body);
        v.Field("marker", marker);
        v.Field("tuning", tuning);
        v.Field("spawnable", spawnable);
        v.Field("onHit", onHit);
        v.Field("onDamage", onDamage);
    }
};

/// A tuning that links to other assets and templates, and that can fail once read with a problem
/// in its own words.
class Link : public Tuning {
public:
    Ref<Link> next;
    Ref<Unit> spawn;
    int count = 0;
    std::string problem;
    void Fields(FieldVisitor& v) override {
        Tuning::Fields(v);
        v.Field("next", next);
        v.Field("spawn", spawn);
        v.Field("count", count);
        v.Field("problem", problem);
    }
    // Throws only when the problem field was filled in, with that text as the message and the
    // asset path plus ".json" as the place. An empty problem lets the call return normally.
    void OnLoaded() override {
        if (!problem.empty()) throw DataError(AssetPath() + ".json", "", problem);
    }
};

}  // namespace engine::fixtures

// Pairs names with enumerators; one added to Side needs an entry here to have a name.
template <>
struct engine::EnumNames<engine::fixtures::Side> {
    static constexpr engine::EnumName<engine::fixtures::Side> values[] = {
        {"Left", engine::fixtures::Side::Left}, {"Right", engine::fixtures::Side::Right}};
};
