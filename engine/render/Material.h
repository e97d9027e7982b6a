#pragma once

#include <string>

#include "engine/data/Asset.h"
#include "engine/data/EnumNames.h"
#include "engine/math/Color.h"

namespace engine {

class Texture;

enum class ShaderKind { Lit, Unlit, Sprite };

template <>
struct EnumNames<ShaderKind> {
    static constexpr EnumName<ShaderKind> values[] = {
        {"Lit", ShaderKind::Lit}, {"Unlit", ShaderKind::Unlit}, {"Sprite", ShaderKind::Sprite}};
};

/// How a surface is drawn: lit by the main light and ambient, unlit, or as a blended sprite.
class Material : public Asset {
public:
    ShaderKind shader = ShaderKind::Lit;
    Color color = Color::White();
    /// A PNG under the assets folder, sampled and multiplied by the colour; empty for none.
    std::string texture;

    void Fields(FieldVisitor& v) override;
    /// Reports a texture that cannot be loaded as soon as the material is.
    void OnLoaded() override;

    /// The decoded `texture`, looked up under the current asset database's folder (else the
    /// application's data folder) the first time it is asked for after the path changed;
    /// nullptr when there is none or it cannot be loaded. A failure logs one error naming the
    /// material and the file, and the surface draws in its colour.
    const Texture* DrawnTexture() const;

    /// The material every renderer without one uses: white, lit.
    static Material& Default();

private:
    mutable std::string resolvedPath_;
    mutable const Texture* resolved_ = nullptr;
};

}  // namespace engine
