/*
 * Registers the asset type so data can name it "TestVariables".
 */
#include "game/flow/TestVariables.h"

#include "engine/data/TypeRegistry.h"

RB_REGISTER_ASSET(TestVariables, "TestVariables");
