/*
 * Evaluates a gradient by looking up colour and alpha keys separately, each with a binary search
 * for the key before the given time and a blend factor towards the next one. The search relies on
 * SetKeys having sorted both vectors.
 */
#include "engine/math/Gradient.h"

#include <algorithm>

namespace engine {

namespace {

// Index of the last key at or before time (0 before the first key), and the blend factor
// towards the next key (0 at or past the last key).
template <typename Key>
std::size_t FindSegment(const std::vector<Key>& keys, float time, float& blend) {
    // Among keys with equal times this lands past the last one, so that key wins at its exact time
    // and the colour can jump there.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Key& k) { return t < k.time; });
    blend = 0.0f;
    if (next == keys.begin()) return 0;
    auto index = static_cast<std::size_t>(next - keys.begin()) - 1;
    if (next != keys.end()) {
        float width = next->time - keys[index].time;
        blend = width > 0.0f ? (time - keys[index].time) / width : 0.0f;
    }
    return index;
}

}  // namespace

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    std::stable_sort(colorKeys.begin(), colorKeys.end(), byTime);
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), byTime);
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    Color result = Color::White();
    bool blend = mode_ == GradientMode::Blend;
    float t = 0.0f;
    if (!colorKeys_.empty()) {
        std::size_t i = FindSegment(colorKeys_, time, t);
        Color c = colorKeys_[i].color;
        // t is above 0 only when a next key exists, which keeps i + 1 in range. Keys at 0 and 2
        // with time 0.5 give t = 0.25.
        if (blend && t > 0.0f) c = Color::LerpUnclamped(c, colorKeys_[i + 1].color, t);
        result.r = c.r;
        result.g = c.g;
        result.b = c.b;
    }
    if (!alphaKeys_.empty()) {
        std::size_t i = FindSegment(alphaKeys_, time, t);
        float alpha = alphaKeys_[i].alpha;
        if (blend && t > 0.0f) alpha += (alphaKeys_[i + 1].alpha - alpha) * t;
        result.a = alpha;
    }
    return result;
}

}  // namespace engine
