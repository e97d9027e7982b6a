#include "engine/render/Material.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/MathCodecs.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

void Material::Fields(FieldVisitor& v) {
    Asset::Fields(v);
    v.Field("shader", shader);
    v.Field("color", color);
    v.Field("texture", texture);
}

Material& Material::Default() {
    static Material material;
    return material;
}

RB_REGISTER_ASSET(engine::Material, "Material");

}  // namespace engine
