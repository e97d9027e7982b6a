#pragma once

#include <string>

#include "engine/data/Asset.h"
#include "engine/data/EnumNames.h"
#include "engine/math/Color.h"

namespace engine {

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
    /// A picture under the assets folder; empty for none. Only read so far: surfaces draw in
    /// their colour.
    std::string texture;

    void Fields(FieldVisitor& v) override;

    /// The material every renderer without one uses: white, lit.
    static Material& Default();
};

}  // namespace engine
