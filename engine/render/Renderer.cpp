/*
 * Keeps the one list of live renderers and resolves what each draws with. OnEnable() appends a
 * renderer and notes its slot in liveIndex_, OnDisable() empties that slot, and AllRenderers()
 * closes the gaps before it hands the list out, so its readers start with no null entries.
 * DrawnMaterial() prefers the copies made by GetMaterial() to the shared assets. The live list and
 * the sorting layers are shared by all renderers.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/data/FieldVisitor.h"
#include "engine/data/RefCodecs.h"
#include "engine/render/Prefetch.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// The enabled renderers in enable order, with holes where one was disabled since: a battle
// disables thousands at once, and closing each gap as it opens would shift the rest every time.
// The holes close in one pass when the list is next read, or once they are half of it.
struct LiveList {
    std::vector<Renderer*> slots;
    std::size_t holes = 0;
};

LiveList& Live() {
    static LiveList list;
    return list;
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
    LiveList& live = Live();
    // A second slot for the same renderer would stay filled after OnDisable(), which empties only
    // the one in liveIndex_.
    if (liveIndex_ != kNotLive) return;
    // With 6 slots and 3 holes, 3 * 2 >= 6 closes them: 3 entries stay and this one gets index 3.
    // At least as many disables came before as entries move, which keeps the cost amortised.
    if (live.holes > 0 && live.holes * 2 >= live.slots.size()) CloseLiveHoles();
    liveIndex_ = live.slots.size();
    live.slots.push_back(this);
}

void Renderer::OnDisable() {
    if (liveIndex_ == kNotLive) return;
    LiveList& live = Live();
    live.slots[liveIndex_] = nullptr;
    ++live.holes;
    liveIndex_ = kNotLive;
}

void Renderer::CloseLiveHoles() {
    LiveList& live = Live();
    std::size_t kept = 0;
    for (Renderer* renderer : live.slots) {
        if (!renderer) continue;
        renderer->liveIndex_ = kept;
        // Compacting in place works because kept never passes the slot being read.
        live.slots[kept++] = renderer;
    }
    live.slots.resize(kept);
    live.holes = 0;
}

Material* Renderer::SharedMaterial() const {
    return materials.empty() ? nullptr : materials[0].Get();
}

void Renderer::SetSharedMaterial(Material* material) {
    if (materials.empty()) materials.resize(1);
    materials[0] = material;
    // DrawnMaterial() looks at the own copy first, so a copy left in slot 0 would hide the new
    // shared material.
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
        // Each copy is allocated on its own, so references handed out earlier survive when
        // ownMaterials_ grows.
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

bool Renderer::TryGetDrawnPart(std::size_t index, DrawnPart& part) const {
    part.mesh = index == 0 ? DrawnMesh() : nullptr;
    part.materialSlot = 0;
    // Index 0 succeeds even when DrawnMesh() is null, so callers have to check part.mesh
    // themselves.
    if (index != 0) return false;
    part.localToWorld = GetTransform().LocalToWorldMatrix();
    part.bounded = TryGetLocalBounds(part.localBounds);
    return true;
}

void Renderer::PrefetchForDraw(int step) const {
    if (step == 0)
        Prefetch(&Owner());
    else
        Prefetch(&GetTransform());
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
    if (Live().holes > 0) CloseLiveHoles();
    return Live().slots;
}

const std::vector<std::string>& Renderer::SortingLayers() {
    return Layers();
}

void Renderer::SetSortingLayers(std::vector<std::string> names) {
    // Keeps the list from being empty, so index 0, the fallback for unknown names, names a real
    // layer.
    if (names.empty()) names.push_back("Default");
    Layers() = std::move(names);
}

}  // namespace engine
