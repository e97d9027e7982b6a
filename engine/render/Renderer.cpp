#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/data/FieldVisitor.h"
#include "engine/data/RefCodecs.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

std::vector<Renderer*>& Live() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Default"};
    return layers;
}

}  // namespace

void Renderer::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v.Field("enabled", enabled);
    v.Field("materials", materials);
    v.Field("sortingLayerName", sortingLayerName);
    v.Field("sortingOrder", sortingOrder);
}

void Renderer::OnEnable() {
    Live().push_back(this);
}

void Renderer::OnDisable() {
    std::erase(Live(), this);
}

Material* Renderer::SharedMaterial() const {
    return materials.empty() ? nullptr : materials[0].Get();
}

void Renderer::SetSharedMaterial(Material* material) {
    if (materials.empty()) materials.resize(1);
    materials[0] = material;
    if (!ownMaterials_.empty()) ownMaterials_[0].reset();
}

Material& Renderer::GetMaterial(std::size_t slot) {
    if (ownMaterials_.size() <= slot) ownMaterials_.resize(slot + 1);
    if (!ownMaterials_[slot]) {
        const Material* shared = slot < materials.size() ? materials[slot].Get() : nullptr;
        const Material& from = shared ? *shared : Material::Default();
        auto own = std::make_unique<Material>();
        own->shader = from.shader;
        own->color = from.color;
        own->texture = from.texture;
        ownMaterials_[slot] = std::move(own);
    }
    return *ownMaterials_[slot];
}

const Material& Renderer::DrawnMaterial(std::size_t slot) const {
    if (slot < ownMaterials_.size() && ownMaterials_[slot]) return *ownMaterials_[slot];
    if (slot < materials.size()) {
        if (const Material* shared = materials[slot].Get()) return *shared;
    }
    return Material::Default();
}

bool Renderer::IsDrawn() const {
    return enabled && Owner().ActiveInHierarchy() && HasContent();
}

int Renderer::SortingLayerIndex() const {
    const auto& layers = Layers();
    const auto it = std::find(layers.begin(), layers.end(), sortingLayerName);
    return it == layers.end() ? 0 : static_cast<int>(it - layers.begin());
}

const std::vector<Renderer*>& Renderer::AllRenderers() {
    return Live();
}

const std::vector<std::string>& Renderer::SortingLayers() {
    return Layers();
}

void Renderer::SetSortingLayers(std::vector<std::string> names) {
    if (names.empty()) names.push_back("Default");
    Layers() = std::move(names);
}

}  // namespace engine
