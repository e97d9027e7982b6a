/*
 * Registers the shared level phase as an asset type.
 */
#include "game/flow/GameState.h"

#include "engine/data/TypeRegistry.h"

RB_REGISTER_ASSET(GameStateValue, "GameStateValue");
