/*
 * Carries a body along x frame by frame and reads the local position of a plume hanging from it on
 * a spring. A test first sets `body`, through MakePlume or by spawning a template, and then calls
 * Carry, which moves the body, steps the engine and reports the extremes of the plume's local x.
 * Below 0 the plume trails, above 0 it has swung past, and at 0 it sits at its pose. Besides the
 * motion itself, the tests cover switching the component off and on, a pose written by an
 * animator, and template data that must be refused.
 */
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/JiggleBone.h"
#include "engine/core/Engine.h"
#include "engine/data/DataError.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "tests/engine/data/DataFixture.h"

namespace engine::fixtures {
namespace {

constexpr float kSpeed = 3;  // units per second, along x

struct Spring {
    const char* name;
    float framesPerSecond;
    float stiffness;
    float damping;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Spring; without it a failing case would show its parameter as raw bytes.
void PrintTo(const Spring& spring, std::ostream* out) {
    *out << spring.name;
}

/// A body carrying a plume on a jiggle bone a unit above it, moved by the test.
class JiggleBoneTest : public ::testing::Test {
protected:
    JiggleBone& MakePlume() {
        body = &SceneObject::Create("Body");
        SceneObject& plume = SceneObject::Create("Plume", body);
        plume.GetTransform().SetLocalPosition({0, 1, 0});
        return plume.Add<JiggleBone>();
    }
    /// Carries the body along x at `speed` for `seconds`, one frame at a time; returns the
    /// plume's least and greatest local x met meanwhile.
    std::pair<float, float> Carry(float speed, float seconds, float framesPerSecond = 60) {
        const float dt = 1 / framesPerSecond;
        // `body` must be set by now, and the plume must be its first child.
        const Transform& plume = body->GetTransform().GetChild(0);
        // The extremes start from the position before the first frame, so a lag left by an earlier
        // call counts too.
        float least = plume.LocalPosition().x;
        float most = least;
        for (float t = 0; t < seconds; t += dt) {
            // The move comes before the step, so the engine updates the spring with this frame's
            // displacement: 3 / 60 = 0.05 units at kSpeed and 60 frames a second.
            body->GetTransform().Translate({speed * dt, 0, 0});
            data.GetEngine().Step(dt);
            least = std::min(least, plume.LocalPosition().x);
            most = std::max(most, plume.LocalPosition().x);
        }
        return {least, most};
    }
    static void ExpectAt(const Transform& bone, Vector3 pose, float tolerance,
                         const char* what = "") {
        EXPECT_NEAR(bone.LocalPosition().x, pose.x, tolerance) << what;
        EXPECT_NEAR(bone.LocalPosition().y, pose.y, tolerance) << what;
        EXPECT_NEAR(bone.LocalPosition().z, pose.z, tolerance) << what;
    }

    DataFixture data;
    SceneObject* body = nullptr;
};

class JiggleSpringTest : public JiggleBoneTest, public ::testing::WithParamInterface<Spring> {};

TEST_P(JiggleSpringTest, LagsBehindAStartSwingsPastAStopAndSettlesInBetween) {
    const Spring spring = GetParam();
    JiggleBone& jiggle = MakePlume();
    jiggle.stiffness = spring.stiffness;
    jiggle.damping = spring.damping;
    const Transform& plume = jiggle.GetTransform();
    // A short rest lets the bone start up undisturbed, so that the lag measured next comes from
    // the motion alone.
    Carry(0, 0.1f, spring.framesPerSecond);
    ExpectAt(plume, {0, 1, 0}, 1e-5f);

    const float trailed = Carry(kSpeed, 0.5f, spring.framesPerSecond).first;
    // A fifth of the speed over the spring's angular frequency: well short of the peak lag.
    const float noticeable = 0.2f * kSpeed / std::sqrt(spring.stiffness);
    // With stiffness 100 the bound is 0.2 * 3 / 10 = 0.06 units; with 5000 it is about 0.0085, as
    // a stiffer spring lags less.
    EXPECT_LT(trailed, -noticeable) << "it trails behind as the body sets off";
    // Damping against the plume's speed in the world would leave a lasting lag of damping * speed
    // / stiffness, 10 * 3 / 100 = 0.3 for the first case, far beyond the tolerance checked below.
    Carry(kSpeed, 3, spring.framesPerSecond);
    ExpectAt(plume, {0, 1, 0}, 1e-3f, "carried at a steady speed, it sits at its pose");

    // The body stands still from the first of these frames while the plume still has its speed, so
    // the greatest x is the overshoot.
    const float overshot = Carry(0, 0.5f, spring.framesPerSecond).second;
    EXPECT_GT(overshot, noticeable) << "it swings on past the pose as the body stops";
    Carry(0, 3, spring.framesPerSecond);
    ExpectAt(plume, {0, 1, 0}, 1e-3f);
}

// The stiff spring at 30 frames a second would blow up under a plain explicit step.
INSTANTIATE_TEST_SUITE_P(Springs, JiggleSpringTest,
                         ::testing::Values(Spring{"Defaults", 60, 100, 10},
                                           Spring{"DefaultsAt30fps", 30, 100, 10},
                                           Spring{"DefaultsAt144fps", 144, 100, 10},
                                           Spring{"StiffAt30fps", 30, 5000, 40}),
                         [](const ::testing::TestParamInfo<Spring>& info) {
                             // This becomes part of the test's name, so it has to be unique among
                             // the cases and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(JiggleBoneTest, DisablingPutsTheBoneBackAtItsPose) {
    JiggleBone& jiggle = MakePlume();
    const Transform& plume = jiggle.GetTransform();
    Carry(0, 0.1f);
    Carry(kSpeed, 0.1f);
    // Without a real lag at this point, the check after disabling would pass even if nothing were
    // put back.
    ASSERT_LT(plume.LocalPosition().x, -0.01f);
    jiggle.SetEnabled(false);
    // No frame runs in between, so SetEnabled itself has to restore the pose.
    EXPECT_EQ(plume.LocalPosition(), Vector3(0, 1, 0));
    Carry(kSpeed, 0.2f);
    EXPECT_EQ(plume.LocalPosition(), Vector3(0, 1, 0)) << "disabled, it rides rigidly";

    jiggle.SetEnabled(true);
    // This is a single frame, as `seconds` equals dt and the loop in Carry ends after one pass.
    // The body moves 0.05 units in it, and none of that may show as lag.
    Carry(kSpeed, 1 / 60.0f);
    ExpectAt(plume, {0, 1, 0}, 1e-5f, "it starts again at its pose");
}

// The animator holds the plume at y = 2 (the template puts it at 1) and writes it every frame.
TEST_F(JiggleBoneTest, TakesTheAnimatorsPoseAndStillLags) {
    data.WriteAll({{"clips/Hold.json", R"({"class": "AnimationClip", "length": 1, "curves": [
                      {"path": "Plume", "property": "localPosition",
                       "keys": [{"time": 0, "value": [0, 2, 0]}]}]})"},
                   {"controllers/Body.json", R"({"class": "AnimatorController",
                      "states": [{"name": "Hold", "clip": "clips/Hold", "loop": true}]})"},
                   {"templates/Body.json", R"({"name": "Body",
                      "components": [{"class": "Animator", "controller": "controllers/Body"}],
                      "children": [{"name": "Plume", "transform": {"position": [0, 1, 0]},
                        "components": [{"class": "JiggleBone", "stiffness": 150,
                                        "damping": 12}]}]})"}});
    // Carry works on `body`, so the spawned root takes the place of the one MakePlume would
    // create.
    body = &Spawn(data.Assets().LoadTemplate("templates/Body"));
    JiggleBone& jiggle = *body->GetTransform().GetChild(0).Owner().Get<JiggleBone>();
    EXPECT_FLOAT_EQ(jiggle.stiffness, 150);
    EXPECT_FLOAT_EQ(jiggle.damping, 12);
    const Transform& plume = jiggle.GetTransform();
    Carry(0, 0.1f);
    ExpectAt(plume, {0, 2, 0}, 1e-5f);

    // If the animator wrote after the spring, it would reset x to 0 and no lag would be seen here.
    const float trailed = Carry(kSpeed, 0.3f).first;
    EXPECT_LT(trailed, -0.02f) << "the animator's write of each frame comes before the spring";
    Carry(kSpeed, 3);
    ExpectAt(plume, {0, 2, 0}, 1e-3f);
    jiggle.SetEnabled(false);
    // The pose put back is the animator's, with y = 2, and not the template's, with y = 1.
    ExpectAt(plume, {0, 2, 0}, 1e-6f);
}

TEST_F(JiggleBoneTest, RefusesANegativeSpringWithItsPlace) {
    for (const char* field : {"stiffness", "damping"}) {
        const std::string path = std::string("templates/Bad") + field;
        data.Write(path + ".json", std::string(R"({"name": "Bone", "components": [
            {"class": "JiggleBone", ")") +
                                       field + R"(": -1}]})");
        try {
            // Loading alone has to throw, before anything is spawned; getting past this call means
            // the value was accepted.
            data.Assets().LoadTemplate(path);
            ADD_FAILURE() << field << " -1 was taken";
        } catch (const DataError& error) {
            // The pointer names the exact field inside the template, such as
            // /components/0/stiffness for the first component.
            EXPECT_EQ(error.Pointer(), "/components/0/" + std::string(field)) << error.what();
        }
    }
}

}  // namespace
}  // namespace engine::fixtures
