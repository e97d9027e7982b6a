#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/CurrencyExplosion.h"
#include "tests/engine/data/DataFixture.h"

namespace currency_testing {

/// A counter 5 units along +z from the origin, on the coin counter's layer, with its number on
/// a child; its bursts start at the origin and shoot every coin straight at it: each coin is on
/// its way 0.5 s (10 units a second), and a burst emits over 0.5 s, so no coin arrives before
/// the last one has started and exactly the coins asked for fly.
class CurrencyTest : public ::testing::Test {
protected:
    static constexpr int kCoinLayerMask = 1 << 30;

    void SetUp() override {
        engine::Random::InitState(7);
        data.WriteAll({{"templates/Burst.json", BurstJson(", \"value\": 1")},
                       {"templates/Sparks.json", BurstJson("", false)},
                       {"templates/Counter.json", R"({"name": "Overlay", "children": [
            {"name": "Counter", "layer": "UiCoinCounter", "transform": {"position": [0, 0, 5]},
             "components": [
               {"class": "BoxCollider", "size": [2, 2, 0.2]},
               {"class": "CurrencyCounter", "text": "./Amount",
                "currencyExplosionFab": {"template": "templates/Burst"}}],
             "children": [{"name": "Amount", "components": [{"class": "RectTransform"},
                                                             {"class": "Text"}]}]}]})"}});
        burst = data.Assets().LoadTemplate("templates/Burst").Get<CurrencyExplosion>();
        overlay = &engine::Spawn(data.Assets().LoadTemplate("templates/Counter"));
        counter = overlay->GetInChildren<CurrencyCounter>();
        ASSERT_NE(counter, nullptr);
        counter->OnCountStart.AddListener([this] { ++starts; });
        counter->OnCountDone.AddListener([this] {
            ++dones;
            shownAtDone = counter->CachedCoins();
        });
    }

    /// The burst template: its particle system, and a CurrencyExplosion with `explosionFields`.
    static std::string BurstJson(const std::string& explosionFields, bool coins = true) {
        return R"({"name": "Burst", "layer": "UI", "components": [
              {"class": "ParticleSystem", "duration": 0.5, "looping": false,
               "startLifetime": 2, "startSpeed": 10, "startSize": 0.3, "maxParticles": 50,
               "simulationSpace": "World", "emission": {"rateOverTime": 0},
               "shape": {"shapeType": "None"},
               "collision": {"enabled": true, "collidesWith": 1073741824, "lifetimeLoss": 1}})" +
               (coins ? R"(, {"class": "CurrencyExplosion")" + explosionFields + "}" : "") + "]}";
    }
    /// Rewards from now on copy a burst whose coins are worth `value` each.
    void UseBurstWorth(int value) {
        const std::string path = "templates/Burst" + std::to_string(value);
        data.Write(path + ".json", BurstJson(", \"value\": " + std::to_string(value)));
        burst = data.Assets().LoadTemplate(path).Get<CurrencyExplosion>();
        counter->currencyExplosionFab = burst;
    }
    /// The particle system every reward's burst copies.
    engine::ParticleSystem& PrototypeSystem() { return *burst->Get<engine::ParticleSystem>(); }
    std::string Shown() const { return counter->text->text; }
    void Step(int frames = 1) { data.GetEngine().StepFrames(frames); }
    /// Steps until the count is over, 10 s at most; the frames it took.
    int StepUntilDone() {
        int frames = 0;
        while (counter->IsCounting() && frames < 600) {
            Step();
            ++frames;
        }
        return frames;
    }

    engine::fixtures::DataFixture data;
    engine::LogCapture log;
    CurrencyExplosion* burst = nullptr;
    engine::SceneObject* overlay = nullptr;
    CurrencyCounter* counter = nullptr;
    int starts = 0;
    int dones = 0;
    int shownAtDone = -1;
};

}  // namespace currency_testing
