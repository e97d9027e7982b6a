/*
 * Keeps the 32 layer names in one process-wide table, where a layer's number is its index and an
 * unnamed layer holds an empty string.
 */
#include "engine/scene/LayerNames.h"

#include <array>

namespace engine {
namespace {

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore_Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

void LayerNames::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

int LayerNames::NameToLayer(std::string_view name) {
    // Without this an empty name would match the first unnamed layer. When two layers share a
    // name, the lowest wins.
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < 32; ++i) {
        if (Names()[i] == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& LayerNames::LayerToName(int layer) {
    // Static, so that the returned reference outlives the call.
    static const std::string none;
    return layer >= 0 && layer < 32 ? Names()[static_cast<std::size_t>(layer)] : none;
}

}  // namespace engine
