/*
 * Follows a reward through the game's overlay: a world point is mapped onto the canvas plane,
 * coins burst from there, and the counter adds them as they arrive. The canvas has its own camera,
 * placed and turned unlike the scene's, so a mapping that confused the two would miss by far. One
 * test checks the mapping alone by projecting its result back to the screen. The other steps
 * frames until the counter stops counting, then checks its text, its callback and its cleanup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/particles/ParticleAttractor.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Layers.h"
#include "game/ui/CurrencyCounterOverlay.h"
#include "tests/game/support/GameScenario.h"

namespace {

using engine::Vector3;

// Both cameras get this size, so a screen point of one can be compared directly with a screen
// point of the other.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

/// The game's overlay and coin burst from assets/, on a canvas drawn through a camera of its
/// own, turned away from the scene's camera; both cameras see a portrait 1080x1920 picture.
class CurrencyOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneObject& eye = engine::SceneObject::Create("Main Camera");
        eye.GetTransform().SetPositionAndRotation({3, 9, -14},
                                                  engine::Quaternion::Euler(25, -10, 0));
        sceneCamera = &eye.Add<engine::Camera>();
        sceneCamera->SetTargetSize(kWidth, kHeight);

        engine::SceneObject& uiEye = engine::SceneObject::Create("UI Camera");
        uiEye.GetTransform().SetPositionAndRotation({400, 50, 0},
                                                    engine::Quaternion::Euler(0, 90, 0));
        uiCamera = &uiEye.Add<engine::Camera>();
        // Leaves the scene camera as the main one, which the mapping is expected to use when it is
        // given no camera.
        uiCamera->isMain = false;
        uiCamera->SetTargetSize(kWidth, kHeight);

        engine::SceneObject& root = engine::SceneObject::Create("Canvas");
        root.Add<engine::ui::RectTransform>();
        canvas = &root.Add<engine::ui::Canvas>();
        canvas->renderCamera = uiCamera;
        // Spawn is given the template's component and returns the one on the new object, so
        // overlay points into the scene and not into the asset.
        overlay =
            &engine::Spawn(*game.Assets()
                                .LoadTemplate("templates/ui/CurrencyCounterOverlay")
                                .Get<CurrencyCounterOverlay>(),
                           root.GetTransform().Position(), engine::Quaternion::Identity(), &root);
        counter = overlay->counter.Get();
        ASSERT_NE(counter, nullptr);
        // Counts the calls, so a test can tell a single completion from a repeated one.
        counter->OnCountDone.AddListener([this] { ++dones; });
    }
    /// Where the canvas camera draws a point, as a screen point and a distance.
    Vector3 SeenOnTheCanvas(Vector3 canvasPoint) const {
        return uiCamera->WorldToScreenPoint(canvasPoint);
    }

    Kelvo::Rankbrawl::testing::GameScenario game;
    engine::Camera* sceneCamera = nullptr;
    engine::Camera* uiCamera = nullptr;
    engine::ui::Canvas* canvas = nullptr;
    CurrencyCounterOverlay* overlay = nullptr;
    CurrencyCounter* counter = nullptr;
    int dones = 0;
};

TEST_F(CurrencyOverlayTest, AWorldPointComesOutOnTheCanvasPlaneOverWhereTheSceneCameraShowsIt) {
    engine::SceneObject& otherEye = engine::SceneObject::Create("Other Camera");
    otherEye.GetTransform().SetPositionAndRotation({-20, 4, 6},
                                                   engine::Quaternion::Euler(5, 70, 0));
    auto& other = otherEye.Add<engine::Camera>();
    // Not the main camera, so the rows that name it show that the argument overrides the default.
    other.isMain = false;
    other.SetTargetSize(kWidth, kHeight);

    struct Case {
        Vector3 world;
        const engine::Camera* camera;
    };
    // A null camera stands for the scene camera. The row at {4, 1, 9} names that camera outright
    // and must map in the same way.
    const Case cases[] = {{{0, 0, 0}, nullptr}, {{3, 9, 10}, nullptr},    {{-6, 2, 30}, nullptr},
                          {{0, 0, 0}, &other},  {{4, 1, 9}, sceneCamera}, {{-5, 7, 12}, &other}};
    for (const Case& c : cases) {
        const engine::Camera& seeing = c.camera ? *c.camera : *sceneCamera;
        // Makes a round trip: the seeing camera gives the screen point of the world position, and
        // the canvas camera gives the screen point of the mapped one. Equal x and y mean that both
        // are drawn at the same place; z is the distance from the canvas camera.
        const Vector3 screen = seeing.WorldToScreenPoint(c.world);
        const Vector3 onCanvas = overlay->CanvasPosition(c.world, c.camera);
        const Vector3 seen = SeenOnTheCanvas(onCanvas);
        EXPECT_NEAR(seen.x, screen.x, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(seen.y, screen.y, 0.05f);
        EXPECT_NEAR(seen.z, canvas->planeDistance, 1e-3f) << "on the canvas plane";
    }
    EXPECT_EQ(game.Log().Count(engine::LogLevel::Warning), 0u);
}

TEST_F(CurrencyOverlayTest, CoinsFlyFromTheRewardIntoTheCounterWhichCountsThemUp) {
    // Starts above zero, so the coins are seen to add to a total: 25 and 10 make 35.
    overlay->SetCount(25);
    EXPECT_EQ(counter->text->text, "25");
    // A reward at the island's middle, which the scene camera shows near the screen's middle.
    overlay->RewardCoins({0, 0, 10}, 10);
    // Fatal on a mismatch, because front() on an empty list is undefined.
    ASSERT_EQ(counter->Explosions().size(), 1u);
    // Refers into the burst, which is gone once the counting ends, so it is read only while the
    // counter still counts.
    const engine::ParticleSystem& coins =
        *counter->Explosions().front()->Get<engine::ParticleSystem>();

    // The counter's collider and pull sit where its number is drawn, top right.
    std::array<Vector3, 4> corners;
    counter->Get<engine::ui::RectTransform>()->GetWorldCorners(corners);
    // Corners 0 and 2 are opposite, so half their sum is the middle. Further down, 3 minus 0 gives
    // the width and 1 minus 0 the height.
    const Vector3 middle = (corners[0] + corners[2]) * 0.5f;
    EXPECT_LT((counter->GetTransform().Position() - middle).Magnitude(), 1e-3f);
    const Vector3 size = counter->Get<engine::BoxCollider>()->size;
    EXPECT_NEAR(size.x, (corners[3] - corners[0]).Magnitude(), 1e-3f);
    EXPECT_NEAR(size.y, (corners[1] - corners[0]).Magnitude(), 1e-3f);
    const Vector3 drawnAt = SeenOnTheCanvas(middle);
    EXPECT_GT(drawnAt.x, kWidth * 0.5f);
    // Screen y grows upwards: above 0.85 of 1920, which is 1632, lies near the top.
    EXPECT_GT(drawnAt.y, kHeight * 0.85f);
    EXPECT_EQ(counter->Owner().Layer(), Kelvo::Base::Layers::UiCoinCounter);
    EXPECT_NE(counter->Get<engine::ParticleAttractor>(), nullptr);

    int frames = 0;
    int firstCount = -1;
    int highest = 25;
    std::string shownBeforeTheEnd;
    // The limit of 600 frames turns a counter that does not stop into a failed check after the
    // loop instead of a hanging run.
    while (counter->IsCounting() && frames < 600) {
        game.Step();
        ++frames;
        // Leaves before the particles are read, since the step that ends the counting may have
        // removed the burst. It also keeps shownBeforeTheEnd at the text of the last frame that
        // was still counting.
        if (!counter->IsCounting()) break;
        // Holds the first frame with a raised count. If no coin arrives it stays at -1 and fails
        // the lower bound below.
        if (firstCount < 0 && counter->CachedCoins() > 25) firstCount = frames;
        highest = std::max(highest, counter->CachedCoins());
        shownBeforeTheEnd = counter->text->text;
        EXPECT_LE(coins.ParticleCount(), 10);
    }
    EXPECT_FALSE(counter->IsCounting());
    EXPECT_GT(firstCount, 10) << "the coins take a moment to fly up there";
    EXPECT_LT(firstCount, 90) << "but not long";
    EXPECT_EQ(highest, 35) << "every coin reached the counter";
    EXPECT_EQ(shownBeforeTheEnd, "35");
    // Four seconds at sixty frames each, a tighter limit than the 600 that merely stops the loop.
    EXPECT_LT(frames, 4 * 60);
    EXPECT_EQ(counter->text->text, "35");
    EXPECT_EQ(dones, 1);
    EXPECT_TRUE(counter->Explosions().empty());
    EXPECT_EQ(game.ErrorCount(), 0u) << game.ErrorLines();
    EXPECT_EQ(game.Log().Count(engine::LogLevel::Warning), 0u);
}

}  // namespace
