#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/data/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/data/DataFixture.h"

namespace engine::fixtures {

enum class Mood { Calm, Angry };

/// Stands in for a soldier's relay: clip events call it, and it keeps what reached it.
class AnimRelay : public Component {
public:
    std::vector<std::string> calls;
    std::vector<int> bites;
    std::vector<std::string> lines;
    std::vector<float> weights;
    std::vector<Mood> moods;

    void Blow() { calls.emplace_back("Blow"); }
    void Feed(int amount) {
        calls.emplace_back("Feed");
        bites.push_back(amount);
    }
    void Say(std::string line) {
        calls.emplace_back("Say");
        lines.push_back(std::move(line));
    }
    void Weigh(float weight) {
        calls.emplace_back("Weigh");
        weights.push_back(weight);
    }
    void Feel(Mood mood) {
        calls.emplace_back("Feel");
        moods.push_back(mood);
    }
    /// Switches the animator from inside one of its own events.
    void Flinch() {
        calls.emplace_back("Flinch");
        Get<Animator>()->Play("Hit");
    }
};

/// Sets a trigger from its Tick, as game code does.
class AnimDriver : public Component {
public:
    bool armed = false;
    void Tick() override {
        if (!armed) return;
        armed = false;
        Get<Animator>()->SetTrigger(Animator::StringToHash("Walk"));
    }
};

/// The soldier's clips, its controller and its template, written as data into a temporary
/// assets folder; each test spawns soldiers from the template and steps frames.
class AnimatorFixture : public ::testing::Test {
protected:
    void SetUp() override;

    /// A copy of templates/Soldier (with the relay) or templates/Dummy (without).
    Animator& SpawnSoldier(const std::string& templatePath = "templates/Soldier");
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            data.GetEngine().Step();
    }
    void StepAt(float framesPerSecond, int frames) {
        for (int i = 0; i < frames; ++i)
            data.GetEngine().Step(1.0f / framesPerSecond);
    }
    static Transform& Arm(Animator& animator);
    static Transform& Body(Animator& animator);

    DataFixture data;
};

}  // namespace engine::fixtures

template <>
struct engine::EnumNames<engine::fixtures::Mood> {
    static constexpr engine::EnumName<engine::fixtures::Mood> values[] = {
        {"Calm", engine::fixtures::Mood::Calm}, {"Angry", engine::fixtures::Mood::Angry}};
};
