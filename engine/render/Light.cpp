/*
 * Keeps the enabled lights in the order they were enabled and takes the front one as the main
 * light. A light disabled and enabled again goes to the back. The list holds plain pointers, so
 * OnDisable must run before a light is destroyed.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/data/FieldVisitor.h"
#include "engine/data/MathCodecs.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

std::vector<Light*>& Live() {
    static std::vector<Light*> lights;
    return lights;
}

}  // namespace

void Light::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("color", color);
    v.Field("intensity", intensity);
    v.Field("ambientColor", ambientColor);
}

void Light::OnEnable() {
    Live().push_back(this);
}

void Light::OnDisable() {
    std::erase(Live(), this);
}

Vector3 Light::Direction() const {
    return GetTransform().Forward();
}

Light* Light::Main() {
    return Live().empty() ? nullptr : Live().front();
}

RB_REGISTER_COMPONENT(engine::Light, "Light");

}  // namespace engine
