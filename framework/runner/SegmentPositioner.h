#pragma once

#include "engine/scene/Component.h"

namespace Kelvo::Runner {

/// Authoring data placed on level objects: where along a path segment the object sits and
/// how far it stands to the side. Nothing reads it in play.
class SegmentPositioner : public engine::Component {
public:
    float position = 0;
    float x = 0;

    void Fields(engine::FieldVisitor& v) override;
};

}  // namespace Kelvo::Runner
