/*
 * Checks the order in which Renderer::AllRenderers() lists live renderers as they are disabled,
 * enabled and destroyed. The fixture makes eight sprite renderers, and the tests switch them by
 * index and compare the owners' names with the expected list. Where a test reads the list matters:
 * several switches between two reads must still give one clean result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// The names of the live renderers' objects, in the list's order.
std::vector<std::string> LiveNames() {
    std::vector<std::string> names;
    for (const Renderer* renderer : Renderer::AllRenderers())
        names.push_back(renderer->Owner().Name());
    return names;
}

class LiveRenderersTest : public testing::Test {
protected:
    void SetUp() override {
        // Each object is named after its index, so a name in an expected list is also the index
        // into renderers. The engine member is constructed before this runs.
        for (int i = 0; i < 8; ++i) {
            SceneObject& object = SceneObject::Create(std::to_string(i));
            renderers.push_back(&object.Add<SpriteRenderer>());
        }
    }
    void Disable(std::initializer_list<int> which) {
        for (int i : which)
            renderers[static_cast<std::size_t>(i)]->SetEnabled(false);
    }
    void Enable(std::initializer_list<int> which) {
        for (int i : which)
            renderers[static_cast<std::size_t>(i)]->SetEnabled(true);
    }

    Engine engine;
    std::vector<SpriteRenderer*> renderers;
};

TEST_F(LiveRenderersTest, KeepEnableOrderThroughDisablingAndEnablingAgain) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(LiveNames(), (Names{"0", "1", "2", "3", "4", "5", "6", "7"}));

    Disable({2, 5, 6});
    EXPECT_EQ(LiveNames(), (Names{"0", "1", "3", "4", "7"}));
    Enable({5});
    EXPECT_EQ(LiveNames(), (Names{"0", "1", "3", "4", "7", "5"})) << "last enabled, last";

    // Disabled and enabled again between two reads: at the end, once.
    Disable({0, 3});
    Enable({0});
    EXPECT_EQ(LiveNames(), (Names{"1", "4", "7", "5", "0"}));
    renderers[4]->SetEnabled(false);
    renderers[4]->SetEnabled(false);
    EXPECT_EQ(LiveNames(), (Names{"1", "7", "5", "0"})) << "a second disable changes nothing";
}

TEST_F(LiveRenderersTest, ManyDisabledBeforeTheNextReadLeaveTheOthersInOrder) {
    using Names = std::vector<std::string>;
    // More than half disabled makes the next enable close the holes before it adds itself.
    Disable({0, 1, 2, 4, 5, 7});
    // Only 3 and 6 are live here, so 1 joins as 3, 6, 1. Disabling 3 leaves 6, 1, and then 7 and 3
    // follow in the order of the call.
    Enable({1});
    Disable({3});
    Enable({7, 3});
    EXPECT_EQ(LiveNames(), (Names{"6", "1", "7", "3"}));
    DestroyImmediate(renderers[1]->Owner());
    EXPECT_EQ(LiveNames(), (Names{"6", "7", "3"})) << "a destroyed one is disabled first";
}

}  // namespace
}  // namespace engine
