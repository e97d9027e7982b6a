#pragma once

namespace engine {
class FieldVisitor;
}

/// The player's saved progress.
struct SaveData100 {
    /// The 1-based number of the level to play.
    int level = 1;
    /// Coins won so far; a record saved before coins existed reads 0.
    int coins = 0;

    void Fields(engine::FieldVisitor& v);
};
