#pragma once

#include "engine/scene/Component.h"

namespace engine {

/// Ends its own object: `delay` seconds of scaled game time after it comes to life (time the
/// object spends inactive counts too), or when DestroyNow is called, from code or from data (a
/// clip event or a listener naming "SelfDestroy.DestroyNow"). The object goes at the frame's
/// end-of-frame flush, as with Destroy.
class SelfDestroy : public Component {
public:
    /// Seconds; 0 or less: no timer, only DestroyNow ends the object.
    float delay = 0;

    void Fields(FieldVisitor& visitor) override;
    void OnCreate() override;
    void Tick() override;

    void DestroyNow();

private:
    double bornAt_ = 0;
};

}  // namespace engine
