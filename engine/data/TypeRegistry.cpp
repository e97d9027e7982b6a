/*
 * Holds the process-wide tables behind data names: registration fills them, and lookups return
 * null, or an empty view from NameOf, when nothing was registered.
 */
#include "engine/data/TypeRegistry.h"

#include "engine/data/Asset.h"

namespace engine {

TypeRegistry& TypeRegistry::Instance() {
    // Built on the first call, so static initialisers in any translation unit can register
    // regardless of their order.
    static TypeRegistry registry;
    return registry;
}

bool TypeRegistry::RegisterMethod(BindableMethod method) {
    std::string name = method.name;
    // A repeated name replaces and destroys the earlier method; the key was copied because the
    // move takes the original string.
    methods_[name] = std::make_unique<BindableMethod>(std::move(method));
    return true;
}

const TypeRegistry::ComponentClass* TypeRegistry::FindComponent(std::string_view name) const {
    auto it = components_.find(name);
    return it == components_.end() ? nullptr : &it->second;
}

const TypeRegistry::AssetClass* TypeRegistry::FindAsset(std::string_view name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : &it->second;
}

const BindableMethod* TypeRegistry::FindMethod(std::string_view name) const {
    auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : it->second.get();
}

std::string_view TypeRegistry::NameOf(std::type_index type) const {
    auto it = names_.find(type);
    return it == names_.end() ? std::string_view{} : std::string_view(it->second);
}

}  // namespace engine
