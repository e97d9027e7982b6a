/*
 * Checks a level phase kept as a data asset: each test writes a GameStateValue as JSON into a
 * DataFixture, loads it by its path without the extension, and looks at the value or at the
 * refusal. The stored value may be a phase's name or its number. A number that belongs to no phase
 * makes the whole load give null and logs the place in the file.
 */
#include "game/flow/GameState.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/engine/data/DataFixture.h"

namespace {

TEST(GameStateValue, LoadsByNameAndNotifiesEveryWriteEvenOfTheSamePhase) {
    engine::fixtures::DataFixture data;
    data.Write("values/GameState.json", R"({"class": "GameStateValue", "value": "Feed"})");
    auto* state = data.Assets().Load<GameStateValue>("values/GameState");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Value(), GameState::Feed);

    // The listener joins after the load, so the Feed that came from the data is not in the list,
    // only the writes below.
    std::vector<GameState> seen;
    state->AddListener([&seen](const GameState& phase) { seen.push_back(phase); });
    // A level's first entry writes Start twice: both writes reach the listeners.
    state->SetValue(GameState::Start);
    state->SetValue(GameState::Start);
    state->SetValue(GameState::GameOver);
    EXPECT_EQ(seen,
              (std::vector<GameState>{GameState::Start, GameState::Start, GameState::GameOver}));
}

// Data may store a phase by its number; the numbers have gaps, so each one is checked.
TEST(GameStateValue, ReadsEveryPhaseFromItsStoredNumber) {
    const std::pair<int, GameState> cases[] = {
        {0, GameState::Start},  {1, GameState::Feed},      {2, GameState::Ready},
        {3, GameState::Ingame}, {10, GameState::GameDone}, {20, GameState::GameOver}};
    engine::fixtures::DataFixture data;
    for (const auto& [number, phase] : cases) {
        // Each number gets a path of its own, so no case can be answered by an asset loaded for an
        // earlier one.
        const std::string path = "values/Phase" + std::to_string(number);
        data.Write(path + ".json",
                   R"({"class": "GameStateValue", "value": )" + std::to_string(number) + "}");
        auto* state = data.Assets().Load<GameStateValue>(path);
        ASSERT_NE(state, nullptr) << number;
        EXPECT_EQ(state->Value(), phase) << number;
    }
}

TEST(GameStateValue, RefusesAPhaseThatDoesNotExist) {
    engine::fixtures::DataFixture data;
    // 4 lies in the gap between Ingame at 3 and GameDone at 10, so a mere range check from 0 to 20
    // would let it through.
    data.Write("values/GameState.json", R"({"class": "GameStateValue", "value": 4})");
    engine::LogCapture log;
    EXPECT_EQ(data.Assets().Load<GameStateValue>("values/GameState"), nullptr);
    EXPECT_TRUE(log.Contains("values/GameState.json: /value: expected one of Start, Feed"));
}

}  // namespace
