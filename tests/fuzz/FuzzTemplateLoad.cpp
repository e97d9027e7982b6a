// Feeds arbitrary bytes to the template and scene readers: they must report a DataError or
// build a sound tree, never crash, leak or leave a half-built object in the scene.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TemplateBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Spawn.h"

namespace {

struct World {
    World() : root(std::filesystem::temp_directory_path() / "rb-fuzz-template") {
        std::filesystem::create_directories(root / "templates");
        std::filesystem::create_directories(root / "values");
        std::filesystem::create_directories(root / "scenes");
        // Something for references to reach.
        std::ofstream(root / "templates/Unit.json")
            << R"({"name": "Unit", "components": [{"class": "TestMarker", "tag": "u"}],
                   "children": [{"name": "Body"}]})";
        std::ofstream(root / "values/Tuning.json") << R"({"class": "TestTuning", "speed": 2})";
    }
    std::filesystem::path root;
    engine::Engine engine;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    engine::LogCapture quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Inputs that speak of roots are read as a scene, the others as a template.
    const bool asScene = text.find("\"roots\"") != std::string::npos;
    const std::string file = asScene ? "scenes/Fuzz.json" : "templates/Fuzz.json";
    std::ofstream(world.root / file, std::ios::binary | std::ios::trunc) << text;

    engine::AssetDatabase assets(world.root.string());
    if (asScene) {
        engine::SceneLoader loader(assets);
        if (loader.Load("Fuzz")) {
            world.engine.Step();
            world.engine.Scenes().ReplaceActiveScene("Empty");
        }
    } else if (engine::SceneObject* prototype = assets.FindTemplate("templates/Fuzz")) {
        engine::SceneObject& copy = engine::Spawn(*prototype);
        (void)engine::WriteTree(copy, &assets);
        world.engine.Step();
        engine::DestroyImmediate(copy);
    }
    if (world.engine.Scenes().ActiveScene().RootCount() != 0) std::abort();
    return 0;
}
