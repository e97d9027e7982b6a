/*
 * Checks the blink that swaps materials instead of tinting, on a knight with a three-slot part, a
 * one-slot part and an excluded one. A trigger made while idle records the materials of the
 * renderers and fills their slots with the flash material; the end or a Kill gives the recorded
 * ones back in slot order. The checks compare material pointers, not contents, so they show which
 * asset a slot draws with.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/ui/BlinkFxMaterial.h"
#include "tests/game/ui/BlinkFixture.h"

namespace Kelvo::Rankbrawl {
namespace {

// Armour has three material slots, the Arm one, the Badge none of its own (excluded).
const char* kKnight = R"({
  "name": "Knight",
  "components": [{"class": "BlinkFxMaterial", "target": ".", "duration": 0.2,
                  "material": "materials/Flash"}],
  "children": [
    {"name": "Armour", "components": [{"class": "MeshRenderer",
       "materials": ["materials/Skin", "materials/Steel", "materials/Cloth"]}]},
    {"name": "Arm", "components": [{"class": "MeshRenderer", "materials": ["materials/Skin"]}]},
    {"name": "Badge", "components": [{"class": "MeshRenderer", "materials": ["materials/Steel"]},
                                     {"class": "BlinkFxExclude"}]}
  ]
})";

class BlinkFxMaterialTest : public testing::BlinkTest {
protected:
    void SetUp() override {
        // Skin, Steel and Cloth have equal contents, which is enough because the tests tell them
        // apart by address.
        data.WriteAll({{"materials/Skin.json", R"({"class": "Material"})"},
                       {"materials/Steel.json", R"({"class": "Material"})"},
                       {"materials/Cloth.json", R"({"class": "Material"})"},
                       {"materials/Flash.json", R"({"class": "Material", "shader": "Unlit"})"}});
        knight = &SpawnTemplate("Knight", kKnight);
        blink = knight->Get<BlinkFxMaterial>();
        ASSERT_NE(blink, nullptr);
        Step();
    }
    // The pointer comparisons rest on repeated loads of one path giving the same object.
    engine::Material* Load(const char* name) {
        return data.Assets().Load<engine::Material>(std::string("materials/") + name);
    }
    /// What each slot of the part draws with.
    std::vector<const engine::Material*> Drawn(const char* path) const {
        // The slot count is read from the renderer at the time of the call, so the list also shows
        // whether a blink kept the number of slots.
        const auto& renderer = *Part(*knight, path).Get<engine::MeshRenderer>();
        std::vector<const engine::Material*> drawn;
        for (std::size_t slot = 0; slot < renderer.materials.size(); ++slot)
            drawn.push_back(&renderer.DrawnMaterial(slot));
        return drawn;
    }
    void ExpectStandard() {
        using List = std::vector<const engine::Material*>;
        // Order counts here: the same three materials in other slots would fail. The parentheses
        // around the list keep the macro from splitting it at its commas.
        EXPECT_EQ(Drawn("Armour"), (List{Load("Skin"), Load("Steel"), Load("Cloth")}));
        EXPECT_EQ(Drawn("Arm"), List{Load("Skin")});
        EXPECT_EQ(Drawn("Badge"), List{Load("Steel")});
    }

    engine::SceneObject* knight = nullptr;
    BlinkFxMaterial* blink = nullptr;
};

TEST_F(BlinkFxMaterialTest, EverySlotDrawsTheBlinkMaterialThenTheRecordedOnesInSlotOrder) {
    using List = std::vector<const engine::Material*>;
    const engine::Material* flash = Load("Flash");
    blink->Trigger();
    EXPECT_EQ(Drawn("Armour"), (List{flash, flash, flash}));
    EXPECT_EQ(Drawn("Arm"), List{flash});
    EXPECT_EQ(Drawn("Badge"), List{Load("Steel")}) << "excluded";
    // At sixty frames a second 0.2 is 12 frames, and the 13th is past the end.
    Step(13);
    EXPECT_FALSE(blink->Active());
    ExpectStandard();
}

TEST_F(BlinkFxMaterialTest, ARestartDuringABlinkEndsOnTheRecordedMaterials) {
    blink->Trigger();
    // Halfway through the blink the slots hold Flash. A restart that recorded again would take
    // Flash for the standard look and end on it.
    Step(6);
    blink->Trigger();
    Step(13);
    EXPECT_FALSE(blink->Active());
    ExpectStandard();
}

TEST_F(BlinkFxMaterialTest, RecordsRenderersOnlyWhenIdleAndKeepsWhatItRecordedFirst) {
    using List = std::vector<const engine::Material*>;
    blink->Trigger();
    engine::SceneObject& cape = engine::SceneObject::Create("Cape", knight);
    cape.Add<engine::MeshRenderer>().materials = {Load("Cloth")};
    blink->Trigger();
    EXPECT_EQ(Drawn("Cape"), List{Load("Cloth")}) << "the restart records nothing";
    Step(13);
    // Arm has been in the record since the first trigger, so the Steel it gets between blinks is
    // not taken up. Cape, absent from the record until now, enters it with the next trigger.
    Part(*knight, "Arm").Get<engine::MeshRenderer>()->materials = {Load("Steel")};
    blink->Trigger();
    EXPECT_EQ(Drawn("Cape"), List{Load("Flash")});
    Step(13);
    EXPECT_EQ(Drawn("Cape"), List{Load("Cloth")});
    EXPECT_EQ(Drawn("Arm"), List{Load("Skin")}) << "the materials recorded first";
}

// Armour goes away while it is in the record. Kill, the next trigger and the second Kill all come
// after that, and Arm shows that the remaining entry is still tinted over and restored.
TEST_F(BlinkFxMaterialTest, ARendererDestroyedAfterItWasRecordedIsSkipped) {
    blink->Trigger();
    DestroyAndStep(Part(*knight, "Armour"));
    blink->Kill();
    blink->Trigger();
    EXPECT_EQ(Drawn("Arm"), std::vector<const engine::Material*>{Load("Flash")});
    blink->Kill();
    EXPECT_EQ(Drawn("Arm"), std::vector<const engine::Material*>{Load("Skin")});
}

}  // namespace
}  // namespace Kelvo::Rankbrawl
