#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/math/Vector3.h"

namespace Kelvo::Base {

/// The settings of one named shake.
struct ShakeConfig {
    std::string key;
    /// Seconds.
    float fullDuration = 1;
    /// Per axis.
    engine::Vector3 fullStrength{1, 1, 1};
    /// Oscillation setting.
    std::int32_t vibrato = 90;
    float randomness = 90;
    bool fadeOut = true;

    void Fields(engine::FieldVisitor& v);
};

/// A designer-made list of named shakes; iterating it yields them in list order.
class CameraShakeCollection : public engine::Asset {
public:
    std::vector<ShakeConfig> shakes;

    void Fields(engine::FieldVisitor& v) override;

    std::vector<ShakeConfig>::const_iterator begin() const { return shakes.begin(); }
    std::vector<ShakeConfig>::const_iterator end() const { return shakes.end(); }
};

}  // namespace Kelvo::Base
