/*
 * Turns an object pointer into JSON by trying, in order, a path below one of the roots, the asset
 * database, and finally the bare name marked external.
 */
#include "engine/data/WriteContext.h"

#include "engine/data/AssetDatabase.h"
#include "engine/scene/SceneObject.h"

namespace engine {

nlohmann::json WriteContext::Reference(const Object* object) const {
    if (!object) return nullptr;
    const SceneObject* target = dynamic_cast<const SceneObject*>(object);
    // A component is written as its owner.
    if (const auto* component = dynamic_cast<const Component*>(object)) target = &component->Owner();
    if (target) {
        std::vector<const SceneObject*> chain;
        for (const SceneObject* o = target; o; o = o->Parent()) chain.push_back(o);
        for (const SceneObject* root : roots_) {
            if (root != chain.back()) continue;
            // A template's root is "/" itself; a scene's roots are the first name of a path.
            std::string path;
            // For the chain Leaf, Mid, Root this gives /Root/Mid/Leaf with skip 0 and /Mid/Leaf
            // with skip 1; the root alone then leaves an empty path.
            const std::size_t skip = sceneRoots_ ? 0 : 1;
            for (std::size_t i = chain.size() - skip; i-- > 0;) path += "/" + chain[i]->Name();
            return path.empty() ? "/" : path;
        }
    }
    if (assets_) {
        const std::string path = assets_->PathOf(target ? static_cast<const Object*>(target) : object);
        if (!path.empty()) {
            if (target) return {{"template", path}};
            return path;
        }
    }
    return {{"external", target ? target->Name() : object->Name()}};
}

}  // namespace engine
