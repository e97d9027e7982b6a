#pragma once

#include "engine/render/TextMesh.h"
#include "engine/scene/Component.h"

namespace Kelvo::Rankbrawl {

/// A number that floats up over a soldier. Its motion and its end come from its template (an
/// animation, a SelfDestroy); no code moves or destroys it.
class DamageValue : public engine::Component {
public:
    engine::Ref<engine::TextMesh> damageText;

    void Fields(engine::FieldVisitor& v) override;

    /// Shows the number in plain decimal digits, a minus sign for negatives.
    void Init(int damage);
};

}  // namespace Kelvo::Rankbrawl
