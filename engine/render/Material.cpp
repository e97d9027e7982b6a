/*
 * Holds how a surface is drawn and resolves its texture path to a decoded texture on demand.
 * DrawnTexture remembers the last path with its result; OnLoaded calls it only to bring a failure
 * to the log early.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/data/DataErrorCapture.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/MathCodecs.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Texture.h"

namespace engine {

void Material::Fields(FieldVisitor& v) {
    Asset::Fields(v);
    v.Field("shader", shader);
    v.Field("color", color);
    v.Field("texture", texture);
}

void Material::OnLoaded() {
    DrawnTexture();
}

const Texture* Material::DrawnTexture() const {
    if (texture == resolvedPath_) return resolved_;
    // Stored before loading, so a path that fails is remembered too and later calls return nullptr
    // without another load or log line. Only a different path starts a new lookup; a changed asset
    // root does not.
    resolvedPath_ = texture;
    resolved_ = nullptr;
    if (texture.empty()) return nullptr;
    const std::string& root = AssetRoot().empty() ? Texture::DefaultRoot() : AssetRoot();
    std::string problem;
    resolved_ = Texture::Load(root, texture, problem);
    if (!resolved_) {
        const std::string what = "texture '" + texture + "': " + problem;
        // A data error of the material's file, so that the asset check reports it once however
        // many files reach this material.
        if (AssetPath().empty()) {
            Log::Error("a material's " + what);
        } else {
            LogDataError(DataError(AssetPath() + ".json", "/texture", what));
        }
    }
    return resolved_;
}

// One shared object handed out by reference: a change to it reaches every user.
Material& Material::Default() {
    static Material material;
    return material;
}

RB_REGISTER_ASSET(engine::Material, "Material");

}  // namespace engine
