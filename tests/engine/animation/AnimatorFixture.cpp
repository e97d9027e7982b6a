/*
 * Holds the animation data the tests share and the helpers that turn it into live soldiers. SetUp
 * writes the clips, the controller and two templates as files; SpawnSoldier then loads a template
 * and spawns a copy of it. The parts refer to each other by text: templates name the controller,
 * the controller names clips, and clips name methods registered here and objects by their path
 * below the animator. A rename therefore has to be made on both sides.
 */
#include "tests/engine/animation/AnimatorFixture.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"

namespace engine::fixtures {

// The quoted names are the ones JSON uses: "class" in a template's components, and "function" in a
// clip's events. They differ from the C++ names, so renaming a class here leaves the data valid,
// while changing a string does not.
RB_REGISTER_COMPONENT(AnimRelay, "AnimTestRelay");
RB_REGISTER_COMPONENT(AnimDriver, "AnimTestDriver");
RB_REGISTER_METHOD(&AnimRelay::Blow, "AnimTestRelay.Blow");
RB_REGISTER_METHOD(&AnimRelay::Feed, "AnimTestRelay.Feed");
RB_REGISTER_METHOD(&AnimRelay::Say, "AnimTestRelay.Say");
RB_REGISTER_METHOD(&AnimRelay::Weigh, "AnimTestRelay.Weigh");
RB_REGISTER_METHOD(&AnimRelay::Feel, "AnimTestRelay.Feel");
RB_REGISTER_METHOD(&AnimRelay::Flinch, "AnimTestRelay.Flinch");

namespace {

// Idle holds the arm at the origin; Walk swings it up by 2 and turns it 270 degrees over a
// second, and scales the body (Idle leaves the body alone); Wave holds the arm out at x = 10.
const char* kIdle = R"({"class": "AnimationClip", "length": 1, "curves": [
  {"path": "Body/ArmR", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}]},
  {"path": "Body/ArmR", "property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}
]})";

// Three numbers in a rotation key are Euler angles in degrees. At 0.5 s the arm is at y = 1 and
// turned 135 degrees; interpolating the shortest way between the end rotations would turn it
// backwards instead.
const char* kWalk = R"({"class": "AnimationClip", "length": 1, "curves": [
  {"path": "Body/ArmR", "property": "localPosition",
   "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]},
  {"path": "Body/ArmR", "property": "localRotation",
   "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 270, 0]}]},
  {"path": "Body", "property": "localScale", "keys": [{"time": 0, "value": [2, 2, 2]}]}
]})";

// The rotation key has four numbers, a quaternion in x, y, z, w order. 0.7071068 is the sine and
// cosine of 45 degrees, half the angle, so this is a turn of 90 degrees about y.
const char* kWave = R"({"class": "AnimationClip", "length": 1, "curves": [
  {"path": "Body/ArmR", "property": "localPosition", "keys": [{"time": 0, "value": [10, 0, 0]}]},
  {"path": "Body/ArmR", "property": "localRotation",
   "keys": [{"time": 0, "value": [0, 0.7071068, 0, 0.7071068]}]}
]})";

// Events are written out of time order on purpose: the clip plays them in time order.
const char* kAttack = R"({"class": "AnimationClip", "length": 0.5, "events": [
  {"time": 0.3, "function": "AnimTestRelay.Blow"},
  {"time": 0.1, "function": "AnimTestRelay.Say", "argument": "strike!"},
  {"time": 0.2, "function": "AnimTestRelay.Weigh", "argument": 2.5},
  {"time": 0.2, "function": "AnimTestRelay.Feel", "argument": "Angry"}
]})";

// Has an event at exactly time 0, where a loop begins, and one half way. The amounts 1 and 2
// follow time order, not the order written, so a list of bites shows which came first.
const char* kEat = R"({"class": "AnimationClip", "length": 1, "events": [
  {"time": 0.5, "function": "AnimTestRelay.Feed", "argument": 2},
  {"time": 0, "function": "AnimTestRelay.Feed", "argument": 1}
]})";

// A short loop with three events: at 60 frames per second a pass takes 15 frames, while a single
// step of 0.5 s spans two whole passes.
const char* kNibble = R"({"class": "AnimationClip", "length": 0.25, "events": [
  {"time": 0.05, "function": "AnimTestRelay.Say", "argument": "a"},
  {"time": 0.1, "function": "AnimTestRelay.Say", "argument": "b"},
  {"time": 0.2, "function": "AnimTestRelay.Say", "argument": "c"}
]})";

// Without curves this clip moves nothing, so a soldier in Hit shows the rest pose.
const char* kHit = R"({"class": "AnimationClip", "length": 0.25})";

// Flinch calls Play("Hit") while the clip is still delivering its events. Blow comes later in the
// same clip, so the relay's calls show whether anything of the left state still arrives.
const char* kStartle = R"({"class": "AnimationClip", "length": 1, "events": [
  {"time": 0.1, "function": "AnimTestRelay.Flinch"},
  {"time": 0.2, "function": "AnimTestRelay.Blow"}
]})";

// Exit times are fractions of the clip: 1 is 0.25 s for Hit and 0.5 s for Attack. Hunger enters
// Eat above 0.5 and leaves below 0.2, so a value such as 0.3 keeps whichever of Idle and Eat is
// current. Attack may restart itself, while Hit does not ask for that. Block and Cheer have no
// clip. Just Walk to Wave gives a duration, so tests of fades go through it.
const char* kController = R"({
  "class": "AnimatorController",
  "parameters": [
    {"name": "Walk", "type": "Trigger"}, {"name": "Attack", "type": "Trigger"},
    {"name": "Hit", "type": "Trigger"}, {"name": "Wave", "type": "Trigger"},
    {"name": "Guard", "type": "Bool"}, {"name": "Tired", "type": "Bool"},
    {"name": "WalkSpeed", "type": "Float", "default": 1}, {"name": "Hunger", "type": "Float"},
    {"name": "Kills", "type": "Int"}
  ],
  "states": [
    {"name": "Idle", "clip": "clips/Idle", "loop": true},
    {"name": "Walk", "clip": "clips/Walk", "loop": true, "speedParameter": "WalkSpeed"},
    {"name": "Attack", "clip": "clips/Attack"},
    {"name": "Eat", "clip": "clips/Eat", "loop": true},
    {"name": "Hit", "clip": "clips/Hit"},
    {"name": "Wave", "clip": "clips/Wave", "loop": true},
    {"name": "Nibble", "clip": "clips/Nibble", "loop": true},
    {"name": "Startle", "clip": "clips/Startle"},
    {"name": "Block"},
    {"name": "Cheer"}
  ],
  "defaultState": "Idle",
  "transitions": [
    {"from": "Any", "to": "Hit", "conditions": [{"parameter": "Hit"}]},
    {"from": "Any", "to": "Attack", "conditions": [{"parameter": "Attack"}],
     "canTransitionToSelf": true},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk"}]},
    {"from": "Idle", "to": "Eat",
     "conditions": [{"parameter": "Hunger", "mode": "Greater", "threshold": 0.5}]},
    {"from": "Eat", "to": "Idle",
     "conditions": [{"parameter": "Hunger", "mode": "Less", "threshold": 0.2}]},
    {"from": "Idle", "to": "Block", "conditions": [{"parameter": "Guard", "mode": "If"}]},
    {"from": "Block", "to": "Idle", "conditions": [{"parameter": "Guard", "mode": "IfNot"}]},
    {"from": "Idle", "to": "Cheer",
     "conditions": [{"parameter": "Kills", "mode": "Equals", "threshold": 3}]},
    {"from": "Walk", "to": "Wave", "conditions": [{"parameter": "Wave"}], "duration": 0.5},
    {"from": "Hit", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Walk", "to": "Idle", "hasExitTime": true, "exitTime": 0.5,
     "conditions": [{"parameter": "Tired"}]}
  ]
})";

// The arm rests half a unit out, so that poses from clips and the rest pose differ.
const char* kSoldier = R"({
  "name": "Soldier",
  "components": [{"class": "Animator", "controller": "controllers/Soldier"},
                 {"class": "AnimTestRelay"}],
  "children": [{"name": "Body", "children": [
    {"name": "ArmR", "transform": {"position": [0.5, 0, 0]}}]}]
})";

// Has the objects the clips animate but no AnimTestRelay, so clip events find no receiver on it.
// The arm has no offset here, unlike the soldier's.
const char* kDummy = R"({
  "name": "Dummy",
  "components": [{"class": "Animator", "controller": "controllers/Soldier"}],
  "children": [{"name": "Body", "children": [{"name": "ArmR"}]}]
})";

}  // namespace

// GoogleTest runs this before each test body. It writes files and loads nothing, so a test can
// still replace one with data.Write before its first SpawnSoldier.
void AnimatorFixture::SetUp() {
    data.WriteAll({{"clips/Idle.json", kIdle},
                   {"clips/Walk.json", kWalk},
                   {"clips/Wave.json", kWave},
                   {"clips/Attack.json", kAttack},
                   {"clips/Eat.json", kEat},
                   {"clips/Nibble.json", kNibble},
                   {"clips/Hit.json", kHit},
                   {"clips/Startle.json", kStartle},
                   {"controllers/Soldier.json", kController},
                   {"templates/Soldier.json", kSoldier},
                   {"templates/Dummy.json", kDummy}});
}

// The template's root object must carry an Animator, since the result of Get is dereferenced
// unchecked. Spawning from that component gives back the Animator of the copy, and the prototype
// stays as loaded.
Animator& AnimatorFixture::SpawnSoldier(const std::string& templatePath) {
    SceneObject& prototype = data.Assets().LoadTemplate(templatePath);
    return Spawn(*prototype.Get<Animator>());
}

// Looks up the same path the clips use, starting at the given animator, so two soldiers yield two
// different arms. The object must exist, as it does in both templates.
Transform& AnimatorFixture::Arm(Animator& animator) {
    return *animator.GetTransform().Find("Body/ArmR");
}

Transform& AnimatorFixture::Body(Animator& animator) {
    return *animator.GetTransform().Find("Body");
}

}  // namespace engine::fixtures
