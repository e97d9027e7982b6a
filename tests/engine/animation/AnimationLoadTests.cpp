/*
 * Writes small JSON clips and controllers into a temporary assets folder, loads them, and checks
 * that bad data yields a null asset and an error saying where the fault lies. Controller and Clip
 * build the text around a fragment holding the fault, so a table row shows little beyond what is
 * wrong. Each row of BadData goes through a single parameterized body, which picks the asset type
 * from the path and reads the result from a LogCapture. A separate test covers a fault that sits
 * one file deeper, in a clip that a controller refers to.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "tests/engine/data/DataFixture.h"

namespace engine::fixtures {
namespace {

// The least a clip in these tests carries: a class and a length, with no curves or events. States
// of the controllers below point at it when their clip is not what is being tested.
const char* kGoodClip = R"({"class": "AnimationClip", "length": 1})";

// The arguments are pasted in as raw JSON, not quoted or checked, so "[]" stands for an empty
// list. The text in extra follows the transitions directly and has to bring its own leading comma,
// as in `, "defaultState": "Sleep"`.
std::string Controller(const std::string& parameters, const std::string& states,
                       const std::string& transitions, const std::string& extra = "") {
    return R"({"class": "AnimatorController", "parameters": )" + parameters + R"(, "states": )" +
           states + R"(, "transitions": )" + transitions + extra + "}";
}

// Walk, Guard and WalkSpeed give the cases a Trigger, a Bool and a Float to refer to. Guard serves
// the type mismatches: a Bool can be neither compared with "Greater" nor used as a state's speed.
const std::string kParameters =
    R"([{"name": "Walk", "type": "Trigger"}, {"name": "Guard", "type": "Bool"},
        {"name": "WalkSpeed", "type": "Float", "default": 1}])";
const std::string kStates =
    R"([{"name": "Idle", "clip": "clips/Good"}, {"name": "Walk", "clip": "clips/Good"}])";

std::string Clip(const std::string& body) {
    return R"({"class": "AnimationClip", "length": 1, )" + body + "}";
}

// One faulty asset and the error it must cause. The start of path also selects the type to load:
// "clips/" means AnimationClip, anything else AnimatorController.
struct BadData {
    const char* name;
    const char* path;  // what is loaded
    std::string text;  // its file
    // A piece of the message is enough, so some rows give the file name as well and others just
    // the JSON pointer. Pointer indexes count from zero: /transitions/1/from is the second
    // transition.
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. It has
// to live in the namespace of BadData; otherwise the parameter would be shown as raw bytes.
void PrintTo(const BadData& bad, std::ostream* out) {
    *out << bad.name;
}

class AnimationLoadTest : public ::testing::TestWithParam<BadData> {};

TEST_P(AnimationLoadTest, FailsWithOneErrorAtThePlace) {
    const BadData& bad = GetParam();
    DataFixture data;
    // Written for every row, so that the states naming clips/Good resolve and add no error to the
    // one being counted.
    data.Write("clips/Good.json", kGoodClip);
    data.Write(std::string(bad.path) + ".json", bad.text);
    LogCapture log;
    // The two Load calls return pointers to different classes, and the conditional operator needs
    // a common type. Casting one branch to Asset* lets the other convert to it.
    Asset* loaded = std::string(bad.path).starts_with("clips/")
                        ? static_cast<Asset*>(data.Assets().Load<AnimationClip>(bad.path))
                        : data.Assets().Load<AnimatorController>(bad.path);
    EXPECT_EQ(loaded, nullptr);
    // This must be an ASSERT: the next check prints the first log line when it fails, and front()
    // on an empty list would be undefined. The exact count also catches a single fault that is
    // reported twice.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, bad.expected), 1u) << log.Lines().front().text;
}

INSTANTIATE_TEST_SUITE_P(
    Names, AnimationLoadTest,
    ::testing::Values(
        BadData{"UnknownTargetState", "controllers/Bad",
                Controller(kParameters, kStates, R"([{"from": "Idle", "to": "Run",
                    "conditions": [{"parameter": "Walk"}]}])"),
                "controllers/Bad.json: /transitions/0/to: unknown state 'Run'"},
        BadData{"UnknownSourceState", "controllers/Bad",
                Controller(kParameters, kStates, R"([{"from": "Idle", "to": "Walk",
                    "conditions": [{"parameter": "Walk"}]}, {"from": "Anything", "to": "Idle",
                    "hasExitTime": true}])"),
                "controllers/Bad.json: /transitions/1/from: unknown state 'Anything'"},
        BadData{"UnknownParameter", "controllers/Bad",
                Controller(kParameters, kStates, R"([{"from": "Idle", "to": "Walk",
                    "conditions": [{"parameter": "Jump"}]}])"),
                "/transitions/0/conditions/0/parameter: unknown parameter 'Jump'"},
        BadData{"ModeThatCannotTestTheType", "controllers/Bad",
                Controller(kParameters, kStates, R"([{"from": "Idle", "to": "Walk",
                    "conditions": [{"parameter": "Guard", "mode": "Greater"}]}])"),
                "/transitions/0/conditions/0/parameter: 'Guard' is a Bool"},
        BadData{"TransitionThatNeverWaits", "controllers/Bad",
                Controller(kParameters, kStates, R"([{"from": "Idle", "to": "Walk"}])"),
                "/transitions/0: a transition needs a condition or an exit time"},
        BadData{"UnknownDefaultState", "controllers/Bad",
                Controller(kParameters, kStates, "[]", R"(, "defaultState": "Sleep")"),
                "/defaultState: unknown state 'Sleep'"},
        BadData{"SpeedParameterNotAFloat", "controllers/Bad",
                Controller(kParameters, R"([{"name": "Idle", "speedParameter": "Guard"}])", "[]"),
                "/states/0/speedParameter: 'Guard' is a Bool, not a Float"},
        BadData{"TwoStatesOfOneName", "controllers/Bad",
                Controller(kParameters, R"([{"name": "Idle"}, {"name": "Idle"}])", "[]"),
                "/states/1/name: a second state named 'Idle'"},
        BadData{"UnknownEnumInData", "controllers/Bad",
                Controller(R"([{"name": "Walk", "type": "Trig"}])", kStates, "[]"),
                "/parameters/0/type"},
        BadData{"BadClipOfAState", "controllers/Bad",
                Controller(kParameters, R"([{"name": "Idle", "clip": "clips/Broken"}])", "[]"),
                "no asset 'clips/Broken'"},
        BadData{"UnknownEventMethod", "clips/Bad",
                Clip(R"("events": [{"time": 0.5, "function": "AnimTestRelay.Dance"}])"),
                "clips/Bad.json: /events/0/function: unknown method 'AnimTestRelay.Dance'"},
        BadData{"EventArgumentOfTheWrongKind", "clips/Bad",
                Clip(R"("events": [{"time": 0.5, "function": "AnimTestRelay.Feed",
                        "argument": "lots"}])"),
                "/events/0/argument: expected a whole number"},
        BadData{"EventArgumentMissing", "clips/Bad",
                Clip(R"("events": [{"time": 0.5, "function": "AnimTestRelay.Feed"}])"),
                "/events/0/argument: 'AnimTestRelay.Feed' needs an argument"},
        BadData{"EventArgumentNobodyTakes", "clips/Bad",
                Clip(R"("events": [{"time": 0.5, "function": "AnimTestRelay.Blow",
                        "argument": 1}])"),
                "/events/0/argument: 'AnimTestRelay.Blow' takes no argument"},
        BadData{"EventAfterTheEnd", "clips/Bad",
                Clip(R"("events": [{"time": 1.5, "function": "AnimTestRelay.Blow"}])"),
                "/events/0/time"},
        BadData{"KeyOfTheWrongSize", "clips/Bad",
                Clip(R"("curves": [{"path": "Body", "property": "localScale",
                        "keys": [{"time": 0, "value": [1, 2]}]}])"),
                "clips/Bad.json: /curves/0/keys/0/value: a key is [x, y, z]"},
        BadData{"KeysGoingBack", "clips/Bad",
                Clip(R"("curves": [{"path": "Body", "property": "localPosition", "keys": [
                        {"time": 0.5, "value": [0, 0, 0]}, {"time": 0.2, "value": [0, 1, 0]}]}])"),
                "/curves/0/keys/1/time: key times are finite and never go back"},
        BadData{"RotationKeysOfTwoForms", "clips/Bad",
                Clip(R"("curves": [{"path": "Body", "property": "localRotation", "keys": [
                        {"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 0, 1]}]}])"),
                "/curves/0/keys/1/value: every key of a curve has the form of its first key"}),
    [](const ::testing::TestParamInfo<BadData>& info) { return std::string(info.param.name); });

// The BadClipOfAState row names a clip that does not exist. Here the clip exists but has a bad
// event, and the error has to carry the clip's own path, not just that of the controller being
// loaded.
TEST(AnimationLoad, ErrorInAStatesClipNamesTheClipsFile) {
    DataFixture data;
    data.Write("clips/Broken.json",
               Clip(R"("events": [{"time": 0.5, "function": "AnimTestRelay.Dance"}])"));
    data.Write("controllers/Soldier.json",
               Controller("[]", R"([{"name": "Idle", "clip": "clips/Broken"}])", "[]"));
    LogCapture log;
    EXPECT_EQ(data.Assets().Load<AnimatorController>("controllers/Soldier"), nullptr);
    // Only the clip's error is counted, so further errors from the controller would not fail the
    // test.
    EXPECT_EQ(log.Count(LogLevel::Error, "clips/Broken.json: /events/0/function"), 1u);
}

}  // namespace
}  // namespace engine::fixtures
