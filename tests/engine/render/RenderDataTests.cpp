/*
 * Checks that render components written as JSON come out of a template ready to draw, with their
 * meshes, materials and light in place, and that bad data is logged and yields no asset or mesh.
 * The tests write files into a temporary folder, load and spawn them, and look at the components
 * directly, without a frame being run.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::fixtures {
namespace {

TEST(RenderData, TheArenaTemplateSetsUpEveryRenderComponent) {
    ArenaFixture arena;
    arena.data.Write("templates/Props.json", R"({
      "name": "Props", "components": [
        {"class": "SpriteRenderer", "color": "#FF000080", "size": [2, 1], "pivot": [0, 0],
         "sortingLayerName": "Front", "sortingOrder": 3, "materials": ["materials/Red"]},
        {"class": "MeshRenderer", "enabled": false,
         "mesh": {"primitive": "Cone", "radius": 2, "height": 4, "segments": 6}}]})");
    SceneObject& root = arena.SpawnArena();
    const MeshRenderer& box = *Child(root, "Box").Get<MeshRenderer>();
    EXPECT_EQ(box.mesh.primitive, "Box");
    ASSERT_NE(box.SharedMaterial(), nullptr);
    EXPECT_EQ(box.SharedMaterial()->AssetPath(), "materials/Red");
    ASSERT_NE(box.DrawnMesh(), nullptr);
    // Six faces of two triangles each.
    EXPECT_EQ(box.DrawnMesh()->TriangleCount(), 12u);
    const Light& sun = *Child(root, "Sun").Get<Light>();
    EXPECT_FLOAT_EQ(sun.intensity, 0.8f);
    // The template's prototype has a Sun as well; the main light has to be the spawned copy's.
    EXPECT_EQ(Light::Main(), &sun);

    SceneObject& props = Spawn(arena.data.Assets().LoadTemplate("templates/Props"));
    const SpriteRenderer& sprite = *props.Get<SpriteRenderer>();
    EXPECT_EQ(sprite.sortingLayerName, "Front");
    EXPECT_EQ(sprite.sortingOrder, 3);
    EXPECT_TRUE(sprite.IsSprite());
    ASSERT_NE(sprite.DrawnMesh(), nullptr) << "the copy rebuilt its quad";
    // A pivot of (0, 0) puts the quad's lower left corner at the origin, so the opposite corner
    // lies at the full size, (2, 1). A centred pivot would give (1, 0.5).
    EXPECT_EQ(sprite.DrawnMesh()->positions[2], Vector3(2, 1, 0));
    const MeshRenderer& cone = *props.Get<MeshRenderer>();
    // Disabling the renderer stops the drawing but not the building of its mesh, which the next
    // line reads.
    EXPECT_FALSE(cone.IsDrawn());
    EXPECT_EQ(cone.DrawnMesh()->positions.size() % 3, 0u);
}

TEST(RenderData, SameShapesShareOneMesh) {
    ArenaFixture arena;
    SceneObject& a = arena.SpawnArena();
    SceneObject& b = arena.SpawnArena();
    // Compares pointers, not shapes: two boxes of equal size have to hold the very same mesh,
    // since the renderer gathers instances into one call by mesh.
    EXPECT_EQ(Child(a, "Box").Get<MeshRenderer>()->DrawnMesh(),
              Child(b, "Box").Get<MeshRenderer>()->DrawnMesh());
    EXPECT_NE(Child(a, "Box").Get<MeshRenderer>()->DrawnMesh(),
              Child(a, "Ground").Get<MeshRenderer>()->DrawnMesh());
}

TEST(RenderData, BadMaterialDataIsRefusedWithItsPlace) {
    DataFixture data;
    data.Write("materials/Odd.json", R"({"class": "Material", "shader": "Glossy"})");
    LogCapture log;
    EXPECT_EQ(data.Assets().Load<Material>("materials/Odd"), nullptr);
    EXPECT_TRUE(log.Contains("materials/Odd.json: /shader"));
    EXPECT_TRUE(log.Contains("Glossy"));
}

TEST(RenderData, ABadShapeLogsAndDrawsNothing) {
    struct Case {
        const char* mesh;
        const char* message;
    };
    // Each case spoils one field of the shape, so the message can be traced to that field.
    const Case cases[] = {
        {R"({"primitive": "Torus"})", "unknown primitive 'Torus'"},
        {R"({"primitive": "Box", "size": [1, 0, 1]})", "positive size"},
        {R"({"primitive": "Sphere", "radius": -1})", "positive radius"},
        {R"({"primitive": "Cone", "height": 0})", "positive height"},
        {R"({"primitive": "Cylinder", "segments": 2})", "segments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        DataFixture data;
        data.Write("templates/Odd.json", std::string(R"({"name": "Odd", "components": [
            {"class": "MeshRenderer", "mesh": )") +
                                             c.mesh + "}]}");
        // Starts capturing before the template is loaded and spawned, so that a message from
        // either step is caught.
        LogCapture log;
        SceneObject& odd = Spawn(data.Assets().LoadTemplate("templates/Odd"));
        // The component itself survives the bad shape and is merely left without a mesh.
        EXPECT_EQ(odd.Get<MeshRenderer>()->DrawnMesh(), nullptr);
        EXPECT_TRUE(log.Contains(c.message));
    }
}

TEST(RenderData, AnOwnMaterialStartsAsACopyOfTheShared) {
    ArenaFixture arena;
    SceneObject& root = arena.SpawnArena();
    MeshRenderer& box = *Child(root, "Box").Get<MeshRenderer>();
    const Material* shared = box.SharedMaterial();
    // The first call makes the copy and later calls return the same one, so a reference to it
    // stays good until a new shared material is set.
    Material& own = box.GetMaterial();
    EXPECT_NE(&own, shared);
    EXPECT_EQ(own.color, shared->color);
    EXPECT_EQ(&box.GetMaterial(), &own) << "made once";
    EXPECT_EQ(&box.DrawnMaterial(), &own);
    // Setting the shared material drops the renderer's own copy, and with null there is nothing
    // left but the default.
    box.SetSharedMaterial(nullptr);
    EXPECT_EQ(&box.DrawnMaterial(), &Material::Default()) << "a new shared one replaces the copy";
}

}  // namespace
}  // namespace engine::fixtures
