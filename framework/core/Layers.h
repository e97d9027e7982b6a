#pragma once

namespace Kelvo::Base {

/// The game's layer numbers. Each is a layer-mask field holding one layer number: Mask() turns
/// it into its one-bit mask. Data names these layers by the same names.
struct Layers {
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int Ignore_Raycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;
    static constexpr int Soldier = 10;
    static constexpr int SoldierTouch = 20;
    static constexpr int UiCoinCounter = 30;
};

}  // namespace Kelvo::Base
