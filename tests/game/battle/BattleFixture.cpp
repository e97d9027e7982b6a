/*
 * Builds a small battle for tests out of JSON kept in strings, and adds a soldier behaviour that
 * tests can steer. SetUp writes the templates and values, loads the shared phase value and then
 * spawns the level that names it. AddSoldier copies a soldier template under that level, while
 * PlaceAt, SetPhase and Step drive the fight by position, phase and frame. Walking steps go into
 * one static list, which SetUp empties so that a test reads only its own.
 */
#include "tests/game/battle/BattleFixture.h"

#include "engine/core/Time.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Random.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "game/battle/Health.h"
#include "game/battle/SoldierSetup.h"

namespace Kelvo::Rankbrawl::testing {

// The soldier template names the behaviour by this string, so the two must stay the same for the
// JSON to create it.
RB_REGISTER_COMPONENT(Kelvo::Rankbrawl::testing::TestBehaviour, "TestBehaviour");

namespace {

// Both armies name the same values/GameState, so one write to that value reaches the two of them.
// The two spline points give the 20 units that kPathLength repeats; change them together.
const char* kLevel = R"({
  "name": "Level",
  "components": [
    {"class": "Level"}, {"class": "SoldierManager"},
    {"class": "PlayerArmyController", "gameState": "values/GameState", "alliance": "Player",
     "ingameFollowTarget": "values/Follow", "startTarget": "values/Start"},
    {"class": "EnemyArmyController", "gameState": "values/GameState", "alliance": "Enemy"}],
  "children": [
    {"name": "Island", "components": [{"class": "Island", "spline": "./Path"}],
     "children": [{"name": "Path", "components": [
       {"class": "Spline", "type": "Linear", "points": [[0, 0, 0], [0, 0, 20]]}]}]}]})";

// A soldier with the given behaviour (a component's JSON), its animator relay on its root and
// a bow pivot for archers.
std::string SoldierWith(const std::string& behaviour) {
    // The argument is pasted in as the last element of the component array, so it must be one
    // whole JSON object without a comma after it.
    return R"({
  "name": "Soldier", "layer": "Soldier",
  "components": [
    {"class": "SoldierSetup"},
    {"class": "Health", "startHp": 10},
    {"class": "Rigidbody", "isKinematic": true, "useGravity": false},
    {"class": "BoxCollider", "center": [0, 0.9, 0], "size": [0.6, 1.8, 0.5]},
    {"class": "Animator", "controller": "animation/Soldier"},
    {"class": "SoldierAnimator"},
    {"class": "Soldier", "healthBar": "./Bar", "variables": "tuning/Vars", "animator": "."},
    {"class": "SplineFollower"},
    )" + behaviour +
           R"(],
  "children": [
    {"name": "Bow", "transform": {"position": [0, 1.2, 0.3]}, "components": [{"class": "BowAim"}]},
    {"name": "Bar", "transform": {"position": [0, 2.3, 0]},
     "components": [{"class": "HealthBar", "topTransform": "./Top", "fillRenderer": "./Top/Fill",
                     "damageValueProto": "./Number",
                     "fillColor": {"colorKeys": [[1, 0, 0, 0], [0, 1, 0, 1]]}}],
     "children": [
       {"name": "Top", "children": [{"name": "Fill", "components": [{"class": "SpriteRenderer"}]}]},
       {"name": "Number", "active": false, "components": [
         {"class": "DamageValue", "damageText": "."}, {"class": "TextMesh", "text": "0"}]}]}]})";
}

const char* kArrow = R"({"name": "Arrow", "components": [{"class": "Arrow", "arrowHead": "./Tip"}],
  "children": [{"name": "Tip", "transform": {"position": [0, 0, 0.4]}}]})";

const char* kPuff = R"({"name": "Puff", "components": [
  {"class": "ParticleSystem", "looping": false, "duration": 0.2, "startLifetime": 0.2,
   "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 3}]}}]})";

// There is one state and no transition is listed; the parameters are there for behaviours to set
// and for tests to read back.
const char* kController = R"({"class": "AnimatorController",
  "parameters": [{"name": "WalkSpeed", "type": "Float"}, {"name": "Walk", "type": "Trigger"},
                 {"name": "Die", "type": "Trigger"}, {"name": "Attack", "type": "Trigger"},
                 {"name": "AttackLance", "type": "Trigger"}, {"name": "AttackBow", "type": "Trigger"}],
  "states": [{"name": "Idle"}], "defaultState": "Idle"})";

}  // namespace

void TestBehaviour::Fields(engine::FieldVisitor& v) {
    SoldierBehaviour::Fields(v);
    v.Field("forcedSpeed", forcedSpeed);
    v.Field("reach", reach);
    v.Field("damage", damage);
    v.Field("interval", interval);
}

// A function-local static, so all instances share one list and it outlives the soldiers that wrote
// to it.
std::vector<std::string>& TestBehaviour::Steps() {
    static std::vector<std::string> steps;
    return steps;
}

// The cooldown starts at 0, so the first step with an opponent in reach strikes at once. It runs
// down only in this call and only while reach is above 0. With an interval of 0.5 and frames of
// 1/60 s, the next blow comes about 30 steps later.
void TestBehaviour::OnUpdate(float& wantedSpeed) {
    Soldier* self = soldier.Get();
    if (!self) return;
    // Logged before the reach check, so soldiers that never strike are listed too.
    Steps().push_back(self->Owner().Name());
    if (forcedSpeed >= 0) wantedSpeed = forcedSpeed;
    if (reach <= 0) return;
    cooldown_ -= engine::Time::DeltaTime();
    Soldier* target = nullptr;
    if (cooldown_ <= 0 && TryGetNextOpponent(target) &&
        GetDistance(self->GetPercent(), target->GetPercent()) <= reach) {
        // Set afresh rather than added to, so time spent waiting for an opponent is not saved up
        // for a burst of blows.
        cooldown_ = interval;
        target->Health()->TakeDamage(damage, target->GetTransform().Position(), {});
    }
}

void BattleFixture::SetUp() {
    // A fixed seed makes random pauses repeat from run to run.
    engine::Random::InitState(7);
    TestBehaviour::Steps().clear();
    data_.WriteAll(
        {{"templates/Level.json", kLevel},
         {"templates/Soldier.json", SoldierWith(R"({"class": "TestBehaviour"})")},
         {"templates/Melee.json", SoldierWith(R"({"class": "SoldierBehaviourBasic", "damage": 1,
                                     "chargeRange": 2, "hitRange": 1.5})")},
         {"templates/Lancer.json", SoldierWith(R"({"class": "SoldierBehaviourLance", "damage": 3,
                                     "chargeRange": 5, "hitRange": 1})")},
         {"templates/Archer.json", SoldierWith(R"({"class": "SoldierBehaviourArcher", "range": 8,
                                     "shootDistanceToHeight": [[0, 2], [20, 2]],
                                     "bowAim": "./Bow", "arrowFab": {"template": "templates/Arrow"}})")},
         {"templates/Arrow.json", kArrow},
         {"templates/Puff.json", kPuff},
         {"animation/Soldier.json", kController},
         {"tuning/Vars.json", R"({"class": "Variables",
                       "army": {"dieFx": {"template": "templates/Puff"}}})"},
         {"values/GameState.json", R"({"class": "GameStateValue", "value": "Start"})"},
         {"values/Start.json", R"({"class": "PositionAndRotationValue"})"},
         {"values/Follow.json", R"({"class": "PositionAndRotationValue"})"}});
    phase_ = data_.Assets().Load<GameStateValue>("values/GameState");
    ASSERT_NE(phase_, nullptr);
    levelObject_ = &engine::Spawn(data_.Assets().LoadTemplate("templates/Level"));
    level_ = levelObject_->Get<Level>();
    registry_ = levelObject_->Get<SoldierManager>();
    // A fatal failure here keeps the test body from running, so the tests can use these pointers
    // without checking them.
    ASSERT_NE(level_, nullptr);
    ASSERT_NE(registry_, nullptr);
}

// This runs even when SetUp stopped early, which is why the phase value may still be null.
void BattleFixture::TearDown() {
    // The value asset outlives the test's level: leave it as a new level would find it.
    if (phase_) phase_->SetValue(GameState::Start);
}

Soldier& BattleFixture::AddSoldier(Alliance alliance, float slot, const std::string& name,
                                   const std::string& kind) {
    engine::SceneObject& proto = data_.Assets().LoadTemplate("templates/" + kind);
    auto* setup = proto.Get<SoldierSetup>();
    // Side and slot go onto the template before Spawn, so the copy has them from the start. Both
    // are written on every call, so nothing is carried over from the soldier before.
    setup->alliance = alliance;
    setup->startPosition = slot;
    engine::SceneObject& copy = engine::Spawn(proto, levelObject_);
    // The counter moves only for unnamed soldiers: the first two are "Soldier 1" and "Soldier 2",
    // however many named ones come between them.
    copy.SetName(name.empty() ? "Soldier " + std::to_string(++spawned_) : name);
    return *copy.Get<Soldier>();
}

void BattleFixture::PlaceAt(Soldier& soldier, double percent) {
    soldier.Follower()->SetPercent(percent);
}

void BattleFixture::SetPhase(GameState state) {
    phase_->SetValue(state);
}

void BattleFixture::Step(int frames) {
    data_.GetEngine().StepFrames(frames);
}

}  // namespace Kelvo::Rankbrawl::testing
