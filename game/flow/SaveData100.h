#pragma once

namespace engine {
class FieldVisitor;
}

/// The player's saved progress.
struct SaveData100 {
    /// The 1-based number of the level to play.
    int level = 1;

    void Fields(engine::FieldVisitor& v);
};
