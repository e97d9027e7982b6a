#include "framework/core/Layers.h"

#include "engine/scene/LayerNames.h"

namespace Kelvo::Base {
namespace {

// The engine names layers 0 to 5 itself; these are the game's own.
[[maybe_unused]] const bool layersNamed = [] {
    engine::LayerNames::SetName(Layers::Soldier, "Soldier");
    engine::LayerNames::SetName(Layers::SoldierTouch, "SoldierTouch");
    engine::LayerNames::SetName(Layers::UiCoinCounter, "UiCoinCounter");
    return true;
}();

}  // namespace
}  // namespace Kelvo::Base
