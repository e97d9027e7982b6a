/*
 * Draws a model as rigid meshes, each placed by a bone. RebuildParts() turns `parts` into built_,
 * which runs parallel to it by index and holds the mesh, its local box and the cached offset
 * matrix. For each draw, TryGetDrawnPart() finds the bone with BoneOf(), refreshes the offset
 * through WithOffset() and multiplies the two; TryGetPart() and WorldBounds() both go through it,
 * so they agree on which parts are drawn. Changed meshes or a changed number of parts need another
 * RebuildParts(), while bones, offsets and material slots are read afresh on each call.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/MathCodecs.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/Prefetch.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Exactly, float by float: the approximate comparisons of the math types would keep a matrix
// made from an offset that has since moved a little.
bool SameOffset(const PartOffset& a, const PartOffset& b) {
    // NaN is unequal even to itself, so an offset holding one has its matrix made again on every
    // call.
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           a.position.z == b.position.z && a.rotation.x == b.rotation.x &&
           a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
           a.rotation.w == b.rotation.w && a.scale.x == b.scale.x && a.scale.y == b.scale.y &&
           a.scale.z == b.scale.z;
}

bool IsIdentity(const PartOffset& offset) {
    return SameOffset(offset, PartOffset{Vector3::Zero(), Quaternion::Identity(), Vector3::One()});
}

}  // namespace

void PartOffset::Fields(FieldVisitor& v) {
    v.Field("position", position);
    v.Field("rotation", rotation);
    v.Field("scale", scale);
}

void SkinnedPart::Fields(FieldVisitor& v) {
    v.Field("mesh", mesh);
    v.Field("bone", bone);
    v.Field("offset", offset);
    v.Field("materialSlot", materialSlot);
}

void SkinnedMeshRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v.Field("parts", parts);
    v.Field("rootBone", rootBone);
}

void SkinnedMeshRenderer::OnCreate() {
    RebuildParts();
}

void SkinnedMeshRenderer::RebuildParts() {
    // Fresh entries also clear the cached offsets and the warned flags, so a part whose bone is
    // gone warns again after a rebuild.
    built_.assign(parts.size(), Built{});
    anyBuilt_ = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const MeshShape& shape = parts[i].mesh;
        std::string problem = shape.Problem();
        if (problem.empty() && shape.primitive == "Ribbon") problem = "a part cannot be a Ribbon";
        if (!problem.empty()) {
            Log::Error("SkinnedMeshRenderer on '" + Owner().Name() + "': part " +
                       std::to_string(i) + ": " + problem + "; it draws nothing");
            // The entry stays in built_ with a null mesh, so later parts keep their index and
            // TryGetDrawnPart() skips this one.
            continue;
        }
        built_[i].mesh = shape.Build();
        anyBuilt_ = anyBuilt_ || built_[i].mesh != nullptr;
        built_[i].local = built_[i].mesh->ComputeBounds();
        const int slot = parts[i].materialSlot;
        // An empty material list still counts as one slot, the one drawn with the default
        // material.
        const int slots = static_cast<int>(std::max<std::size_t>(materials.size(), 1));
        if (slot < 0 || slot >= slots) {
            Log::Warning("SkinnedMeshRenderer on '" + Owner().Name() + "': part " +
                         std::to_string(i) + ": materialSlot " + std::to_string(slot) +
                         " is not one of its " + std::to_string(slots) +
                         " material slots; it draws with slot 0");
        }
    }
}

const Mesh* SkinnedMeshRenderer::DrawnMesh() const {
    return built_.empty() ? nullptr : built_[0].mesh.get();
}

// The base asks DrawnMesh(), which looks at part 0 alone; a bad first part would then hide the
// whole model.
bool SkinnedMeshRenderer::HasContent() const {
    return anyBuilt_;
}

void SkinnedMeshRenderer::PrefetchForDraw(int step) const {
    // The parts and what was built of them, then the bones, which lie apart in memory.
    if (step == 0) {
        PrefetchAll(parts.data(), parts.size());
        PrefetchAll(built_.data(), built_.size());
        return;
    }
    // Finding a bone reads `parts`, which is why this waits for step 1, after step 0 has asked for
    // that array.
    for (const SkinnedPart& part : parts) {
        if (const Transform* bone = BoneOf(part)) Prefetch(bone);
    }
}

// A part whose own bone was destroyed gets nullptr rather than rootBone, so it vanishes instead of
// jumping to the root. The same goes for parts that rely on a destroyed rootBone.
Transform* SkinnedMeshRenderer::BoneOf(const SkinnedPart& part) const {
    // A bone never given in data falls back; one given and since destroyed reads as gone.
    if (part.bone.Handle().generation != 0) return part.bone.Get();
    if (rootBone.Handle().generation != 0) return rootBone.Get();
    return &GetTransform();
}

const SkinnedMeshRenderer::Built& SkinnedMeshRenderer::WithOffset(std::size_t index) const {
    Built& built = built_[index];
    const PartOffset& offset = parts[index].offset;
    // offsetMade is tested as well because a new entry's offsetOf holds default values, which a
    // real offset could equal before any matrix was made.
    if (!built.offsetMade || !SameOffset(built.offsetOf, offset)) {
        built.offsetOf = offset;
        built.offset = Matrix4x4::TRS(offset.position, offset.rotation, offset.scale);
        built.offsetIsIdentity = IsIdentity(offset);
        built.offsetMade = true;
    }
    return built;
}

bool SkinnedMeshRenderer::TryGetDrawnPart(std::size_t index, DrawnPart& drawn) const {
    // Set before the first return, since TryGetPart() copies these out even when the part is not
    // drawn. localBounds is left alone and counts only while `bounded` is true.
    drawn.mesh = nullptr;
    drawn.localToWorld = Matrix4x4::Identity();
    drawn.materialSlot = 0;
    drawn.bounded = false;
    // `parts` is public and may have grown since the last RebuildParts(); the added parts are not
    // drawn until the next one.
    if (index >= parts.size() || index >= built_.size() || !built_[index].mesh) return false;
    const SkinnedPart& part = parts[index];
    const Transform* bone = BoneOf(part);
    if (!bone) {
        if (!built_[index].warned) {
            built_[index].warned = true;
            Log::Warning("SkinnedMeshRenderer on '" + Owner().Name() + "': the bone of part " +
                         std::to_string(index) + " is gone; the part is not drawn");
        }
        return false;
    }
    const Built& built = WithOffset(index);
    drawn.mesh = built.mesh.get();
    // The offset applies first, in the bone's space. With a bone at x = 10 scaled by 2 and an
    // offset of x = 1, a vertex at 0.5 goes to 1.5, then to 2 * 1.5 + 10 = 13.
    drawn.localToWorld = built.offsetIsIdentity ? bone->LocalToWorldMatrix()
                                                : bone->LocalToWorldMatrix() * built.offset;
    drawn.localBounds = built.local;
    drawn.bounded = true;
    const std::size_t slots = materials.empty() ? 1 : materials.size();
    // Checked again here because `materials` can change after RebuildParts() warned. With two
    // materials, slot 1 is kept, while 2 and -1 become 0.
    drawn.materialSlot =
        part.materialSlot >= 0 && static_cast<std::size_t>(part.materialSlot) < slots
            ? static_cast<std::size_t>(part.materialSlot)
            : 0;
    return true;
}

bool SkinnedMeshRenderer::TryGetPart(std::size_t index, const Mesh*& mesh, Matrix4x4& localToWorld,
                                     std::size_t& materialSlot) const {
    DrawnPart drawn;
    const bool found = TryGetDrawnPart(index, drawn);
    mesh = drawn.mesh;
    localToWorld = drawn.localToWorld;
    materialSlot = drawn.materialSlot;
    return found;
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    Bounds box;
    bool any = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Mesh* mesh = nullptr;
        Matrix4x4 toWorld;
        std::size_t slot = 0;
        if (!TryGetPart(i, mesh, toWorld, slot)) continue;
        // Indexing built_ is within range here, as TryGetPart() returns false for a part without
        // an entry.
        const Vector3 lo = built_[i].local.Min(), hi = built_[i].local.Max();
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of `corner` pick the high or low side per axis: 5 is binary 101, so
            // high x, low y, high z. All eight are needed because a rotation can make any of them
            // the outermost.
            const Vector3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                            (corner & 4) ? hi.z : lo.z);
            const Vector3 w = toWorld.MultiplyPoint(p);
            // The first corner starts the box at zero size; growing a default box would also take
            // in the place where that box lies.
            if (!any) {
                box = Bounds(w, Vector3::Zero());
                any = true;
            } else {
                box.Encapsulate(w);
            }
        }
    }
    if (!any) return Bounds(GetTransform().Position(), Vector3::Zero());
    return box;
}

RB_REGISTER_COMPONENT(engine::SkinnedMeshRenderer, "SkinnedMeshRenderer");

}  // namespace engine
