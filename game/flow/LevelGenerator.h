#pragma once

#include <vector>

#include "engine/data/Asset.h"
#include "engine/scene/Object.h"
#include "framework/core/TestVariable.h"

namespace Kelvo::Rankbrawl {
class Level;
}

/// The level catalogue: maps a level number to a level template, repeating the list for ever
/// (level 1 is the first template, level n the last, level n + 1 the first again).
class LevelGenerator : public engine::Asset {
public:
    /// Developer data; play never reads it.
    Kelvo::Base::TestVariable<engine::Ref<Kelvo::Rankbrawl::Level>> testLevel;
    /// The level templates in play order, each named by its root's Level; never empty in data.
    std::vector<engine::Ref<Kelvo::Rankbrawl::Level>> levels;

    void Fields(engine::FieldVisitor& v) override;
    /// Refuses an empty list, or an entry that names no template.
    void OnLoaded() override;

    /// The template of the 1-based level number: 0 and 1 give the first, numbers past the end
    /// start over. nullptr, with one error logged, when the list is empty.
    Kelvo::Rankbrawl::Level* GetLevelFab(int levelNr) const;
};
