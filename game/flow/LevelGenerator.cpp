/*
 * Picks a level template by number from a list that wraps round. Loading rejects a bad list early,
 * naming the file and the entry, while the lookup keeps its own check for a catalogue that did not
 * pass through OnLoaded.
 */
#include "game/flow/LevelGenerator.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "game/battle/Level.h"

RB_REGISTER_ASSET(LevelGenerator, "LevelGenerator");

void LevelGenerator::Fields(engine::FieldVisitor& v) {
    Asset::Fields(v);
    v.Field("testLevel", testLevel);
    v.Field("levels", levels);
}

void LevelGenerator::OnLoaded() {
    const std::string file = AssetPath() + ".json";
    if (levels.empty()) {
        throw engine::DataError(file, "/levels",
                                "a level catalogue lists at least one level template, as "
                                "{\"template\": \"templates/levels/Level1\"}");
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i]) {
            throw engine::DataError(file, "/levels/" + std::to_string(i),
                                    "expected a level template {\"template\": path}, found null");
        }
    }
}

Kelvo::Rankbrawl::Level* LevelGenerator::GetLevelFab(int levelNr) const {
    if (levels.empty()) {
        const std::string& name = AssetPath().empty() ? Name() : AssetPath();
        engine::Log::Error("LevelGenerator '" + name + "' has no levels: there is no level " +
                           std::to_string(levelNr) + " to build");
        return nullptr;
    }
    // With three templates, level 3 gives index 2 and level 4 wraps to 0. Numbers below 2 are
    // caught before the cast, which would turn a negative one into a huge index.
    const std::size_t index = levelNr < 2 ? 0 : static_cast<std::size_t>(levelNr - 1);
    return levels[index % levels.size()].Get();
}
