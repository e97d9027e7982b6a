/*
 * Converts between JSON and object trees. Reading recurses through the children: an entry with a
 * "template" key becomes a copy of a loaded prototype with changes laid over it, and other entries
 * are built from their own keys. One ReadContext is shared by the whole recursion and carries the
 * position for error messages, the current object and the deferred references. The caller
 * therefore resolves references once the whole tree stands, and places it after that. Writing
 * walks a live tree and uses the same Fields methods as reading, so both directions share one list
 * of fields.
 */
#include "engine/data/TemplateBuilder.h"

#include <set>
#include <string>
#include <utility>

#include "engine/data/AssetDatabase.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Makes a misspelt key an error where it would otherwise be ignored: "childs" in an object fails
// with the list of expected keys. The key is pushed as a scope first, so the error points at the
// key and not at the object around it.
void RefuseUnknownKeys(const nlohmann::json& json, std::initializer_list<const char*> known,
                       ReadContext& context, const char* what) {
    for (auto it = json.begin(); it != json.end(); ++it) {
        bool found = false;
        for (const char* key : known)
            found = found || it.key() == key;
        if (found) continue;
        std::string list;
        for (const char* key : known)
            list += (list.empty() ? "" : ", ") + std::string(key);
        PointerScope scope(context, it.key());
        context.Fail("unknown key '" + it.key() + "' of " + what + " (expected " + list + ")");
    }
}

// Null means the key is absent. A key that is present with the value null gives a pointer to that
// JSON null, so "name": null fails the type check and does not count as left out.
const nlohmann::json* Member(const nlohmann::json& json, const char* key) {
    auto it = json.find(key);
    return it == json.end() ? nullptr : &*it;
}

}  // namespace

std::unique_ptr<SceneObject> TemplateBuilder::Build(const nlohmann::json& json) {
    if (!json.is_object()) detail::Expected(json, context_, "an object");
    // The presence of the key decides, whatever its value: {"template": null} is taken as an
    // instance and then refused for its path.
    return json.contains("template") ? BuildInstance(json) : BuildPlain(json);
}

SceneObject& TemplateBuilder::Place(std::unique_ptr<SceneObject> tree, SceneObject* parent) {
    return SceneObject::Attach(std::move(tree), parent);
}

// Serves plain objects and instances alike. A key that is left out keeps what the object already
// has: the defaults of a new object, or the values copied from the prototype.
void TemplateBuilder::ReadCommon(const nlohmann::json& json, SceneObject& object) {
    if (const nlohmann::json* name = Member(json, "name")) {
        PointerScope scope(context_, "name");
        if (!name->is_string()) detail::Expected(*name, context_, "a string");
        object.SetName(name->get<std::string>());
    }
    if (const nlohmann::json* layer = Member(json, "layer")) {
        PointerScope scope(context_, "layer");
        // Stays -1 for any form that is not accepted, so one check below reports them all: a wrong
        // type, a fraction, or a number such as 40. The range is tested on 64 bits before the
        // cast, since 4294967299 would otherwise shrink to layer 3.
        int number = -1;
        if (layer->is_string()) {
            number = LayerNames::NameToLayer(layer->get<std::string>());
        } else if (layer->is_number_integer() && layer->get<std::int64_t>() >= 0 &&
                   layer->get<std::int64_t>() <= 31) {
            number = static_cast<int>(layer->get<std::int64_t>());
        }
        if (number < 0 || number > 31) {
            detail::Expected(*layer, context_, "a layer name or a number from 0 to 31");
        }
        // Sets this object alone; children take their layer from their own data.
        object.layer_ = number;
    }
    if (const nlohmann::json* active = Member(json, "active")) {
        PointerScope scope(context_, "active");
        if (!active->is_boolean()) detail::Expected(*active, context_, "true or false");
        object.activeSelf_ = active->get<bool>();
    }
    if (const nlohmann::json* transform = Member(json, "transform")) {
        PointerScope scope(context_, "transform");
        if (!transform->is_object()) detail::Expected(*transform, context_, "an object");
        // The context is shared by the whole tree and may still hold the object read before this
        // one, so it is set before any field is visited.
        context_.SetCurrentObject(&object);
        FieldVisitor visitor(*transform, context_);
        object.GetTransform().Fields(visitor);
        visitor.Finish("a transform");
    }
}

std::unique_ptr<SceneObject> TemplateBuilder::BuildPlain(const nlohmann::json& json) {
    RefuseUnknownKeys(json, {"name", "layer", "active", "transform", "components", "children"},
                      context_, "an object");
    // Held until the return, so the children built below count as deeper levels. The counter
    // belongs to the asset database, which lets nesting add up across template files as well.
    ReadNesting::Level level(assets_.Nesting(), context_);
    std::unique_ptr<SceneObject> object = SceneObject::MakeDetached("Object");
    ReadCommon(json, *object);
    ReadComponents(json, *object);
    ReadChildren(json, *object);
    return object;
}

// A missing list and an empty one both add nothing. Components are added in the order of the list.
void TemplateBuilder::ReadComponents(const nlohmann::json& json, SceneObject& object) {
    const nlohmann::json* components = Member(json, "components");
    if (!components) return;
    PointerScope scope(context_, "components");
    if (!components->is_array()) detail::Expected(*components, context_, "a list of components");
    for (std::size_t i = 0; i < components->size(); ++i) {
        PointerScope item(context_, i);
        const nlohmann::json& entry = (*components)[i];
        if (!entry.is_object()) detail::Expected(entry, context_, "a component object");
        const nlohmann::json* className = Member(entry, "class");
        if (!className || !className->is_string()) {
            context_.Fail("a component names its class: {\"class\": \"Name\", ...fields}");
        }
        const std::string name = className->get<std::string>();
        // Each object already has its transform, so listing one here would ask for a second.
        // Overrides, in contrast, do accept the name "Transform".
        if (name == "Transform")
            context_.Fail("the transform is given by the object's \"transform\"");
        const TypeRegistry::ComponentClass* type = TypeRegistry::Instance().FindComponent(name);
        if (!type) context_.Fail("unknown component class '" + name + "'");
        // The component joins the object before its fields are read, because the fields are read
        // into it in place.
        Component& component = type->addBlank(object);
        context_.SetCurrentObject(&object);
        // The entry is const and holds "class" beside the fields. A copy without that key leaves
        // the visitor with field names only.
        nlohmann::json fields = entry;
        fields.erase("class");
        FieldVisitor visitor(fields, context_);
        component.Fields(visitor);
        visitor.Finish(name.c_str());
    }
}

void TemplateBuilder::ReadChildren(const nlohmann::json& json, SceneObject& object) {
    const nlohmann::json* children = Member(json, "children");
    if (!children) return;
    PointerScope scope(context_, "children");
    if (!children->is_array()) detail::Expected(*children, context_, "a list of objects");
    for (std::size_t i = 0; i < children->size(); ++i) {
        PointerScope item(context_, i);
        std::unique_ptr<SceneObject> child = Build((*children)[i]);
        // Linked by hand and not through Place, which would run hooks. The child's own subtree is
        // complete at this point. In an instance, these children follow the ones copied from the
        // prototype.
        child->parent_ = &object;
        object.children_.push_back(std::move(child));
    }
}

// An instance has no "components" key: it changes the copied components through "overrides" and
// can add children, but not components.
std::unique_ptr<SceneObject> TemplateBuilder::BuildInstance(const nlohmann::json& json) {
    RefuseUnknownKeys(json,
                      {"template", "name", "layer", "active", "transform", "overrides", "children"},
                      context_, "a template instance");
    const nlohmann::json& path = json["template"];
    SceneObject* prototype = nullptr;
    {
        PointerScope scope(context_, "template");
        if (!path.is_string()) detail::Expected(path, context_, "a template path");
        try {
            prototype = &detail::LoadReferencedTemplate(path.get<std::string>(), context_);
        } catch (const DataError& error) {
            // A cycle is this file's fault, at this place; other problems belong to their file.
            if (error.Kind() != DataErrorKind::Cycle || error.File() != context_.File()) throw;
            // Raised while the "template" scope is still open, so the cycle is reported at that
            // key.
            context_.Fail(DataErrorKind::Cycle, error.Problem());
        }
    }
    // The copy's root takes the place the prototype's root took while it was read: the level
    // opens once the prototype is read.
    ReadNesting::Level level(assets_.Nesting(), context_);
    CloneMap map;
    // The prototype is borrowed, so all later changes go to a copy.
    std::unique_ptr<SceneObject> instance = CopyDetached(*prototype, map);
    // The order matters. The instance's own name, layer and transform replace the copied ones,
    // then overrides apply, so an override of a Transform field wins over the same field under
    // "transform". Children come last, so override paths reach the prototype's objects but not
    // children added by this instance.
    ReadCommon(json, *instance);
    ReadOverrides(json, *instance);
    ReadChildren(json, *instance);
    return instance;
}

// Entries apply in list order, so when two set the same field of the same component, the later one
// wins. An entry without "path" means the root of the instance.
void TemplateBuilder::ReadOverrides(const nlohmann::json& json, SceneObject& instance) {
    const nlohmann::json* overrides = Member(json, "overrides");
    if (!overrides) return;
    PointerScope scope(context_, "overrides");
    if (!overrides->is_array()) detail::Expected(*overrides, context_, "a list of overrides");
    for (std::size_t i = 0; i < overrides->size(); ++i) {
        PointerScope item(context_, i);
        const nlohmann::json& entry = (*overrides)[i];
        if (!entry.is_object()) detail::Expected(entry, context_, "an override object");
        RefuseUnknownKeys(entry, {"path", "component", "fields"}, context_, "an override");
        std::string path = ".";
        if (const nlohmann::json* p = Member(entry, "path")) {
            if (!p->is_string()) detail::Expected(*p, context_, "a path inside the instance");
            path = p->get<std::string>();
        }
        // A leading slash means the root of the instance here, not of the file's tree:
        // "/Body/Weapon" is looked up as "./Body/Weapon" from the instance.
        SceneObject* target =
            context_.FindPath(path.starts_with("/") ? "." + path : path, &instance);
        if (!target) context_.Fail("the override path '" + path + "' names no object");
        const nlohmann::json* className = Member(entry, "component");
        if (!className || !className->is_string()) context_.Fail("an override names its component");
        const std::string name = className->get<std::string>();
        Component* component = nullptr;
        if (name == "Transform") {
            component = &target->GetTransform();
        } else {
            const TypeRegistry::ComponentClass* type = TypeRegistry::Instance().FindComponent(name);
            if (!type) context_.Fail("unknown component class '" + name + "'");
            // Takes the first component whose exact type matches. A class derived from the named
            // one does not count, and further components of the same type cannot be reached.
            for (std::size_t c = 0; c < target->ComponentCount() && !component; ++c) {
                Component& candidate = target->ComponentAt(c);
                if (std::type_index(typeid(candidate)) == type->type) component = &candidate;
            }
            if (!component) context_.Fail("'" + path + "' has no " + name + " to override");
        }
        // An entry without "fields" is refused, while an empty {} passes this check and gives no
        // field to change.
        const nlohmann::json* fields = Member(entry, "fields");
        if (!fields || !fields->is_object()) context_.Fail("an override gives its \"fields\"");
        PointerScope fieldScope(context_, "fields");
        // The overridden object becomes the current one, not the root of the instance, so each
        // entry has to set it again.
        context_.SetCurrentObject(target);
        FieldVisitor visitor(*fields, context_);
        component->Fields(visitor);
        visitor.Finish(name.c_str());
    }
}

namespace {

// Writes every object in the plain form, with no "template" key, so reading it back goes through
// BuildPlain. Children are written by recursion in their order.
nlohmann::json WriteObject(const SceneObject& object, const WriteContext& context) {
    nlohmann::json out;
    out["name"] = object.Name();
    const std::string& layerName = LayerNames::LayerToName(object.Layer());
    // A layer without a name is written as its number; ReadCommon accepts both forms.
    out["layer"] = layerName.empty() ? nlohmann::json(object.Layer()) : nlohmann::json(layerName);
    out["active"] = object.ActiveSelf();
    nlohmann::json transform = nlohmann::json::object();
    FieldVisitor transformVisitor(transform, context);
    object.GetTransform().Fields(transformVisitor);
    out["transform"] = std::move(transform);
    nlohmann::json components = nlohmann::json::array();
    // Starts at 1 because index 0 is the transform, which is written under its own key and would
    // be refused in this list when read.
    for (std::size_t i = 1; i < object.ComponentCount(); ++i) {
        Component& component = object.ComponentAt(i);
        nlohmann::json fields = nlohmann::json::object();
        std::string_view name = TypeRegistry::Instance().NameOf(typeid(component));
        // A class the registry has no name for is written under the name of its type, so the
        // output still tells what was there.
        fields["class"] = name.empty() ? detail::ClassName(typeid(component)) : std::string(name);
        FieldVisitor visitor(fields, context);
        component.Fields(visitor);
        components.push_back(std::move(fields));
    }
    out["components"] = std::move(components);
    nlohmann::json children = nlohmann::json::array();
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        children.push_back(WriteObject(object.Child(i), context));
    }
    out["children"] = std::move(children);
    return out;
}

}  // namespace

nlohmann::json WriteTree(const SceneObject& root, const AssetDatabase* assets) {
    // The context is given this one root, so the tree is written as if it stood alone, even when
    // it is part of a larger one.
    WriteContext context({&root}, false, assets);
    return WriteObject(root, context);
}

}  // namespace engine
