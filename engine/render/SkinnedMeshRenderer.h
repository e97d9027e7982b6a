#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"

namespace engine {

class FieldVisitor;
class Transform;

/// Where a part sits relative to its bone.
struct PartOffset {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();

    void Fields(FieldVisitor& v);
};

/// One rigid piece of a skinned model: a procedural mesh that follows a bone.
struct SkinnedPart {
    MeshShape mesh;
    /// The transform the part follows; empty in data means the renderer's rootBone.
    Ref<Transform> bone;
    PartOffset offset;
    /// Index into the renderer's materials; one out of range draws with slot 0.
    int materialSlot = 0;

    void Fields(FieldVisitor& v);
};

/// A model of rigid parts bound to bone transforms, so that arms and weapons move with their
/// bones. Each part draws at its bone's world matrix times its offset, in the same instanced
/// batches as MeshRenderer (parts of one shape and shader share a call). A part whose bone was
/// destroyed is skipped, with one warning per part. An offset's matrix is kept until the
/// offset changes.
class SkinnedMeshRenderer : public Renderer {
public:
    std::vector<SkinnedPart> parts;
    /// The skeleton's root: bones of parts without their own; the renderer's own transform
    /// when empty.
    Ref<Transform> rootBone;

    void Fields(FieldVisitor& v) override;
    void OnCreate() override;

    /// Builds the parts' meshes again after `parts` changed.
    void RebuildParts();

    /// The first part's mesh, if built (the base's notion of one mesh).
    const Mesh* DrawnMesh() const override;
    bool HasContent() const override;

    std::size_t PartCount() const override { return parts.size(); }
    /// Part `index` with its mesh's box, when it is drawn this frame: its mesh was built and
    /// its bone is alive. Warns once for a part whose bone is gone.
    bool TryGetDrawnPart(std::size_t index, DrawnPart& part) const override;
    void PrefetchForDraw(int step) const override;
    /// TryGetDrawnPart's mesh, world matrix and material slot.
    bool TryGetPart(std::size_t index, const Mesh*& mesh, Matrix4x4& localToWorld,
                    std::size_t& materialSlot) const;
    /// The world box around every drawn part; empty (zero size at the object) with none.
    Bounds WorldBounds() const;

private:
    struct Built {
        std::shared_ptr<const Mesh> mesh;
        Bounds local;
        bool warned = false;
        /// The offset `offset` was made from; nothing yet while `offsetMade` is false.
        PartOffset offsetOf;
        Matrix4x4 offset;
        bool offsetMade = false;
        /// The offset moves nothing: the part draws at its bone's matrix.
        bool offsetIsIdentity = false;
    };
    /// Part `index`'s offset matrix, made again only when its offset changed.
    const Built& WithOffset(std::size_t index) const;
    Transform* BoneOf(const SkinnedPart& part) const;

    mutable std::vector<Built> built_;
    /// Some part's mesh was built.
    bool anyBuilt_ = false;
};

}  // namespace engine
