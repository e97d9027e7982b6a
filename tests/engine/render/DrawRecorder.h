/*
 * Stands in for a real graphics backend and keeps what the renderer submits, so that tests can
 * examine it without a GPU. Draw and DrawWorldText copy their float arrays into `calls`, and a
 * test later picks calls out by mesh or as text and decodes single instances from them.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullBackend.h"

namespace engine::fixtures {

/// Records every draw the renderer asks for, in order, with all of its instance or vertex data.
class DrawRecorder : public NullBackend {
public:
    struct Call {
        /// 0 for a world text call.
        std::uint64_t meshId = 0;
        ShaderKind shader = ShaderKind::Lit;
        int count = 0;
        std::vector<float> data;

        /// Instance `i`'s model matrix and colour.
        Matrix4x4 Model(int i) const {
            // An instance takes kInstanceFloats floats, the matrix in the first 16 and the colour
            // in the next four, so instance 2 starts at 2 * kInstanceFloats. `i` must be below
            // `count`, as nothing checks it.
            Matrix4x4 m;
            for (int k = 0; k < 16; ++k)
                m.m[k] = data[static_cast<std::size_t>(i * kInstanceFloats + k)];
            return m;
        }
        Vector3 Position(int i) const { return Model(i).MultiplyPoint(Vector3::Zero()); }
        Color InstanceColor(int i) const {
            const float* c = &data[static_cast<std::size_t>(i * kInstanceFloats + 16)];
            return {c[0], c[1], c[2], c[3]};
        }
    };

    void Draw(const DrawBatch& batch) override {
        calls.push_back(
            {batch.mesh->Id(), batch.shader, batch.instanceCount,
             std::vector<float>(batch.instances,
                                batch.instances + batch.instanceCount * kInstanceFloats)});
    }
    void DrawWorldText(const float* vertices, int vertexCount, const AlphaImage& atlas) override {
        calls.push_back(
            {0, ShaderKind::Sprite, vertexCount,
             std::vector<float>(vertices, vertices + vertexCount * kWorldTextVertexFloats)});
        lastAtlas = atlas;
    }

    /// The calls that drew `mesh`.
    std::vector<const Call*> CallsOf(const Mesh* mesh) const {
        std::vector<const Call*> found;
        for (const Call& call : calls) {
            if (mesh && call.meshId == mesh->Id()) found.push_back(&call);
        }
        return found;
    }
    /// The world text calls.
    std::vector<const Call*> TextCalls() const {
        std::vector<const Call*> found;
        for (const Call& call : calls) {
            if (call.meshId == 0) found.push_back(&call);
        }
        return found;
    }

    // Grows with each draw and is not emptied here, so a test interested in one frame clears it
    // first.
    std::vector<Call> calls;
    AlphaImage lastAtlas;
};

}  // namespace engine::fixtures
