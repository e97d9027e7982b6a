/*
 * Enabled settings queue in enable order and the front one supplies each camera's fog; its
 * distances are checked again at every camera, so edits made while enabled take effect.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/MathCodecs.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

std::vector<RenderSettings*>& Live() {
    static std::vector<RenderSettings*> settings;
    return settings;
}

}  // namespace

void RenderSettings::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("fog", fog);
    v.Field("fogColor", fogColor);
    v.Field("fogStartDistance", fogStartDistance);
    v.Field("fogEndDistance", fogEndDistance);
}

void RenderSettings::OnEnable() {
    if (fog && !FogDrawn()) {
        Log::Error("RenderSettings on '" + Owner().Name() +
                   "': fog needs 0 <= fogStartDistance < fogEndDistance, not " +
                   std::to_string(fogStartDistance) + " and " + std::to_string(fogEndDistance) +
                   "; no fog is drawn");
    }
    // Joins even with unusable distances: at the front it still hides later settings, so no fog is
    // drawn.
    Live().push_back(this);
}

void RenderSettings::OnDisable() {
    // The rest keep their order, so the next enabled becomes current.
    std::erase(Live(), this);
}

bool RenderSettings::FogDrawn() const {
    // Start 0 with end 300 passes; 50 with 50 fails, as does a NaN in either.
    return fog && fogStartDistance >= 0 && fogEndDistance > fogStartDistance;
}

const RenderSettings* RenderSettings::Current() {
    return Live().empty() ? nullptr : Live().front();
}

RB_REGISTER_COMPONENT(engine::RenderSettings, "RenderSettings");

}  // namespace engine
