#include <gtest/gtest.h>

#include <vector>

#include "game/flow/GameState.h"
#include "tests/engine/data/DataFixture.h"

namespace Kelvo::Rankbrawl {
namespace {

TEST(GameStateValue, LoadsByNameAndNotifiesEveryWriteEvenOfTheSamePhase) {
    engine::fixtures::DataFixture data;
    data.Write("values/GameState.json", R"({"class": "GameStateValue", "value": "Feed"})");
    auto* state = data.Assets().Load<GameStateValue>("values/GameState");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Value(), GameState::Feed);

    std::vector<GameState> seen;
    state->AddListener([&seen](const GameState& phase) { seen.push_back(phase); });
    // A level's first entry writes Start twice: both writes reach the listeners.
    state->SetValue(GameState::Start);
    state->SetValue(GameState::Start);
    state->SetValue(GameState::GameOver);
    EXPECT_EQ(seen, (std::vector<GameState>{GameState::Start, GameState::Start,
                                            GameState::GameOver}));
}

TEST(GameStateValue, RefusesAPhaseThatDoesNotExist) {
    engine::fixtures::DataFixture data;
    data.Write("values/GameState.json", R"({"class": "GameStateValue", "value": 4})");
    engine::LogCapture log;
    EXPECT_EQ(data.Assets().Load<GameStateValue>("values/GameState"), nullptr);
    EXPECT_TRUE(log.Contains("values/GameState.json: /value: expected one of Start, Feed"));
}

}  // namespace
}  // namespace Kelvo::Rankbrawl
