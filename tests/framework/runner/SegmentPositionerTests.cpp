/*
 * Checks that the authoring fields of SegmentPositioner survive the way from JSON through a
 * spawned copy and back to JSON, and that a value of the wrong type is refused on loading. The
 * fields are plain data: spawning a piece leaves its props where their transforms put them.
 */
#include <gtest/gtest.h>

#include "engine/data/TemplateBuilder.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "framework/runner/SegmentPositioner.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Runner {
namespace {

// A level piece: a straight path and two props placed along it by their authoring data.
const char* kPiece = R"({
  "name": "Piece",
  "components": [{"class": "Spline", "type": "Linear", "points": [[0, 0, 0], [0, 0, 20]]}],
  "children": [
    {"name": "Rock", "components": [{"class": "SegmentPositioner", "position": 12.5, "x": -1.5}]},
    {"name": "Tree", "components": [{"class": "SegmentPositioner"}]}
  ]
})";

TEST(SegmentPositionerTest, CarriesItsAuthoringDataIntoCopies) {
    engine::fixtures::DataFixture data;
    data.Write("templates/Piece.json", kPiece);
    const engine::SceneObject& piece = engine::Spawn(data.Assets().LoadTemplate("templates/Piece"));

    const SegmentPositioner& rock = *piece.Child(0).Get<SegmentPositioner>();
    EXPECT_FLOAT_EQ(rock.position, 12.5f);
    EXPECT_FLOAT_EQ(rock.x, -1.5f);
    // Tree gives neither field in the JSON, so both must hold their default of 0.
    const SegmentPositioner& tree = *piece.Child(1).Get<SegmentPositioner>();
    EXPECT_FLOAT_EQ(tree.position, 0);
    EXPECT_FLOAT_EQ(tree.x, 0);

    EXPECT_EQ(piece.Child(0).GetTransform().Position(), engine::Vector3::Zero())
        << "nothing places the object from this data in play";
    // The path runs straight from z = 0 to z = 20, so 12.5 lies on it.
    EXPECT_LE(rock.position, piece.Get<engine::Spline>()->Length());

    // Written back out, the fields keep their names and values.
    const nlohmann::json written = engine::WriteTree(piece, &data.Assets());
    const nlohmann::json* fields = nullptr;
    for (const nlohmann::json& component : written.at("children").at(0).at("components")) {
        // An object can have other components too, so the entry is found by class name; an entry
        // without a class counts as "". The pointer refers into the written JSON, which must stay
        // alive while it is used.
        if (component.value("class", "") == "SegmentPositioner") fields = &component;
    }
    ASSERT_NE(fields, nullptr) << written.dump();
    EXPECT_FLOAT_EQ(fields->at("position").get<float>(), 12.5f);
    EXPECT_FLOAT_EQ(fields->at("x").get<float>(), -1.5f);
}

TEST(SegmentPositionerTest, ABadFieldIsAClearError) {
    engine::fixtures::DataFixture data;
    data.Write("templates/Bad.json",
               R"({"name": "Bad", "components": [{"class": "SegmentPositioner", "x": "left"}]})");
    try {
        data.Assets().LoadTemplate("templates/Bad");
        // Reached only if loading did not throw. It records a failure without throwing, so the
        // handler below does not run.
        ADD_FAILURE() << "a text where a number belongs was accepted";
    } catch (const std::exception& error) {
        // The message has to name the field, so that an author can find the bad value.
        EXPECT_NE(std::string(error.what()).find("x"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace Kelvo::Runner
