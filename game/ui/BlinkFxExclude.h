#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace Kelvo::Rankbrawl {

/// Keeps the renderers and UI images of its own object out of every blink; those of its
/// children still blink.
class BlinkFxExclude : public engine::Component {};

/// Every T on `root` and its descendants, inactive ones included, in hierarchy order, but
/// those whose own object carries a BlinkFxExclude.
template <class T>
std::vector<T*> GetAllBlinkable(const engine::SceneObject& root) {
    std::vector<T*> found = root.GetAllInChildren<T>(true);
    std::erase_if(found, [](const T* item) {
        return item->Owner().template Get<BlinkFxExclude>() != nullptr;
    });
    return found;
}

}  // namespace Kelvo::Rankbrawl
