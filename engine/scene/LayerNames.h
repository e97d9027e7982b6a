#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Names of the 32 layers, so that data may name a layer. The engine names Default (0),
/// TransparentFX (1), Ignore_Raycast (2), Water (4) and UI (5); the game names the rest.
class LayerNames {
public:
    static void SetName(int layer, std::string name);
    /// The layer of that name, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of a layer; empty when it has none.
    static const std::string& LayerToName(int layer);
};

}  // namespace engine
