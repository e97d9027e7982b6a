/*
 * Checks that the layer constants and the engine's table of layer names agree in both directions,
 * and that a template can give an object its layer by name. The second test spawns a parent with
 * two children and reads the resulting numbers back.
 */
#include <gtest/gtest.h>

#include "engine/scene/LayerNames.h"
#include "engine/scene/Spawn.h"
#include "framework/core/Layers.h"
#include "framework/helpers/LayerExtensions.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Base {
namespace {

TEST(LayersTest, EveryLayerIsNamedForData) {
    struct Case {
        int layer;
        const char* name;
    };
    for (const Case& c :
         {Case{Layers::Default, "Default"}, Case{Layers::TransparentFX, "TransparentFX"},
          Case{Layers::Ignore_Raycast, "Ignore_Raycast"}, Case{Layers::Water, "Water"},
          Case{Layers::UI, "UI"}, Case{Layers::Soldier, "Soldier"},
          Case{Layers::SoldierTouch, "SoldierTouch"},
          Case{Layers::UiCoinCounter, "UiCoinCounter"}}) {
        EXPECT_EQ(engine::LayerNames::NameToLayer(c.name), c.layer) << c.name;
        EXPECT_EQ(engine::LayerNames::LayerToName(c.layer), c.name);
    }
    // Literal numbers are needed here, since the loop above would still pass if a constant and its
    // table entry moved together.
    EXPECT_EQ(Layers::Soldier, 10);
    EXPECT_EQ(Layers::SoldierTouch, 20);
    EXPECT_EQ(Layers::UiCoinCounter, 30);
}

TEST(LayersTest, TemplatesNameTheGamesLayers) {
    engine::fixtures::DataFixture data;
    data.Write("templates/Soldier.json", R"({
      "name": "Soldier", "layer": "Soldier",
      "children": [{"name": "Touch", "layer": "SoldierTouch"},
                   {"name": "Coin", "layer": "UiCoinCounter"}]})");
    engine::SceneObject& soldier = engine::Spawn(data.Assets().LoadTemplate("templates/Soldier"));
    EXPECT_EQ(soldier.Layer(), Layers::Soldier);
    EXPECT_EQ(soldier.Child(0).Layer(), Layers::SoldierTouch);
    EXPECT_EQ(soldier.Child(1).Layer(), Layers::UiCoinCounter);
    // A layer is an index and a mask is a set of bits, so layer 10 must set bit 10, which is 1024.
    EXPECT_EQ(Mask(Layers::Soldier) & (1 << soldier.Layer()), 1 << 10);
}

}  // namespace
}  // namespace Kelvo::Base
