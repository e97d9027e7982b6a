#pragma once

#include "engine/data/Asset.h"

/// The developer settings asset the start-up object refers to; it holds nothing yet.
class TestVariables : public engine::Asset {};
