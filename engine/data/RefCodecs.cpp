/*
 * Reads and writes data that points at something else: assets and templates named by path, and
 * event listeners that bind a method to an object of the tree. Assets and templates are loaded at
 * once, and some of their errors are restated at the place that names them. Objects inside the
 * tree may not exist yet, so they go through ReadContext::Defer, and a listener is added only when
 * ResolvePending reaches its target. Writing turns handles back into references, and remapping
 * moves them onto a clone.
 */
#include <cxxabi.h>

#include <cstdlib>

#include "engine/data/FieldVisitor.h"

namespace engine::detail {

// Prefers the registered name, then the demangled C++ name, then the raw one from type_info.
std::string ClassName(const std::type_info& type) {
    std::string_view registered = TypeRegistry::Instance().NameOf(type);
    if (!registered.empty()) return std::string(registered);
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates its result with malloc, so it is freed here, after `name` has copied
    // it; freeing null does nothing.
    std::free(demangled);
    return name;
}

namespace {

// Runs `load` and decides whose fault a DataError is: the place that names the file, or something
// inside that file. The context must carry an asset database.
template <class Load>
auto& LoadReferenced(const std::string& path, ReadContext& context, const char* kind, Load load) {
    const int depth = context.Assets()->Nesting().Depth();
    try {
        return load();
    } catch (const DataError& error) {
        // A file named below the top goes too deep with the levels above it: the fault of the
        // place that names it. Named at the top, its depth is its own.
        if (error.Kind() == DataErrorKind::TooDeep && depth > 0) {
            context.Fail(DataErrorKind::TooDeep, std::string("with the ") + kind + " '" + path +
                                                     "' here, the reading nests " +
                                                     ReadNesting::Deeper());
        }
        // Only the named file itself counts: for the path "ui/button" the error must be about
        // "ui/button.json". A missing file that this one names in turn has another File(), and its
        // error passes through with its own place.
        const bool fileLevel =
            error.File() == path + ".json" &&
            (error.Kind() == DataErrorKind::NoSuchFile || error.Kind() == DataErrorKind::NotAPath);
        if (!fileLevel) throw;
        context.Fail(std::string("no ") + kind + " '" + path + "' (" + error.Problem() + ")");
    }
}

}  // namespace

// The lambda's explicit return type matters: a deduced one would drop the reference and return by
// value.
Asset& LoadReferencedAsset(const std::string& path, ReadContext& context) {
    return LoadReferenced(path, context, "asset",
                          [&]() -> Asset& { return *context.Assets()->LoadAsset(path); });
}

SceneObject& LoadReferencedTemplate(const std::string& path, ReadContext& context) {
    return LoadReferenced(path, context, "template",
                          [&]() -> SceneObject& { return context.Assets()->LoadTemplate(path); });
}

// Accepts the same beginnings as ReadContext::FindPath, so the two must change together. "../Door"
// passes, while "Door" and "..Door" do not.
bool IsTreePath(std::string_view path) {
    return path.starts_with("/") || path == "." || path.starts_with("./") || path == ".." ||
           path.starts_with("../");
}

std::string TreePathProblem(std::string_view path) {
    return "'" + std::string(path) +
           "' is not a path inside the tree: start it with / (from the root) or . (from this "
           "object)";
}

// Stores the argument in the form the method declares. The binding is shared because an object
// argument is filled in only after this call has returned.
void ReadBindingArgument(const nlohmann::json& json, const BindableMethod& method,
                         std::shared_ptr<DataBinding> binding, ReadContext& context) {
    switch (method.argument) {
        case BindingArgumentKind::None:
            // Fail does not return, so control cannot run into the next case.
            context.Fail("'" + method.name + "' takes no argument");
        case BindingArgumentKind::Bool:
            if (!json.is_boolean()) Expected(json, context, "true or false");
            binding->argument = json.get<bool>();
            return;
        case BindingArgumentKind::Enum: {
            int value = 0;
            // A name is tried first; a string that names no value then fails the integer test
            // below and is reported.
            if (json.is_string() && method.enumValue &&
                method.enumValue(json.get<std::string>(), value)) {
                binding->argument = value;
                return;
            }
            if (!json.is_number_integer()) Expected(json, context, "an enum name or number");
            binding->argument = ReadInt(json, context);
            return;
        }
        case BindingArgumentKind::Int:
            binding->argument = ReadInt(json, context);
            return;
        case BindingArgumentKind::Float:
            binding->argument = ReadFloat(json, context);
            return;
        case BindingArgumentKind::String:
            if (!json.is_string()) Expected(json, context, "a string");
            binding->argument = json.get<std::string>();
            return;
        case BindingArgumentKind::Object: {
            // Set before the null check, so that a null argument still holds an object handle, an
            // empty one, rather than no argument.
            binding->argument = ObjectHandle{};
            if (json.is_null()) return;
            if (!json.is_string() || !IsTreePath(json.get<std::string>())) {
                Expected(json, context, "a path inside the tree");
            }
            // The lambda holds a share of the binding, which keeps it alive until the path is
            // resolved.
            context.Defer(json.get<std::string>(), [binding](Object& found) -> std::string {
                binding->argument = found.Handle();
                return {};
            });
            return;
        }
    }
}

// Tries the alternatives in turn. An enum argument is held as an int and so is written as its
// number, even if it was read by name.
nlohmann::json WriteBindingArgument(const DataBinding& binding, const WriteContext& context) {
    const BindingArgument& argument = binding.argument;
    if (const auto* b = std::get_if<bool>(&argument)) return *b;
    if (const auto* i = std::get_if<int>(&argument)) return *i;
    if (const auto* f = std::get_if<float>(&argument)) return *f;
    if (const auto* s = std::get_if<std::string>(&argument)) return *s;
    if (const auto* h = std::get_if<ObjectHandle>(&argument)) {
        return context.Reference(Object::Resolve(*h));
    }
    return nullptr;
}

// `add` is not called here but from ResolvePending, once per listener and in list order, so
// whatever it captures must live until then. `eventValue` is the type the event passes, or null
// when there is none to pass on.
void ReadBindings(const nlohmann::json& json, ReadContext& context,
                  const std::type_info* eventValue, std::function<void(const DataBinding&)> add) {
    if (!json.is_array()) Expected(json, context, "a list of listeners");
    for (std::size_t i = 0; i < json.size(); ++i) {
        PointerScope item(context, i);
        const nlohmann::json& entry = json[i];
        if (!entry.is_object() || !entry.contains("target") || !entry.contains("method")) {
            Expected(entry, context, "a listener {\"target\": path, \"method\": \"Class.Method\"}");
        }
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() != "target" && it.key() != "method" && it.key() != "argument") {
                // Adds the unknown key to the pointer, so that the error names it and not just the
                // listener.
                PointerScope scope(context, it.key());
                context.Fail("unknown key '" + it.key() +
                             "' of a listener (expected target, method, argument)");
            }
        }
        const BindableMethod* method = nullptr;
        {
            PointerScope scope(context, "method");
            if (!entry["method"].is_string())
                Expected(entry["method"], context, "\"Class.Method\"");
            method = TypeRegistry::Instance().FindMethod(entry["method"].get<std::string>());
            if (!method)
                context.Fail("unknown method '" + entry["method"].get<std::string>() + "'");
        }
        // Shared by the two deferred callbacks, one for an object argument and one for the target.
        auto binding = std::make_shared<DataBinding>();
        binding->method = method;
        if (entry.contains("argument")) {
            PointerScope scope(context, "argument");
            // The argument must be read before the target is deferred: references resolve in the
            // order they were read, and the target's callback copies the binding into `add`, by
            // which time an object argument has to be filled in.
            ReadBindingArgument(entry["argument"], *method, binding, context);
        } else if (method->argument != BindingArgumentKind::None) {
            // Without one, the listener takes the event's value, when the method's argument is
            // of that very type (an enum or an object of another type would arrive wrong).
            if (!eventValue || !method->argumentType || *method->argumentType != *eventValue) {
                context.Fail("'" + method->name + "' needs an \"argument\"");
            }
            binding->passesValue = true;
        }
        // Still open when Defer records the pointer, so a path that fails later is reported at
        // this listener's "target".
        PointerScope scope(context, "target");
        const nlohmann::json& target = entry["target"];
        if (!target.is_string() || !IsTreePath(target.get<std::string>())) {
            Expected(target, context, "a path inside the tree");
        }
        const std::string path = target.get<std::string>();
        // Captures by value, since the locals of this loop are gone when it runs. The path names
        // an object, and `findTarget` picks from it what the method is called on.
        context.Defer(path, [binding, method, add, path](Object& found) -> std::string {
            Object* component = method->findTarget(found);
            if (!component) {
                return "'" + path + "' has no component for '" + method->name + "'";
            }
            binding->target = component->Handle();
            add(*binding);
            return {};
        });
    }
}

nlohmann::json WriteBinding(const DataBinding& binding, const WriteContext& context) {
    nlohmann::json out = {{"target", context.Reference(Object::Resolve(binding.target))},
                          {"method", binding.method->name}};
    // An empty argument has to be left out: for a method that takes none, ReadBindingArgument
    // rejects the key whatever its value.
    if (binding.argument.index() != 0) out["argument"] = WriteBindingArgument(binding, context);
    return out;
}

// Makes the binding for a cloned tree. Handles to objects that the map knows move to their clones;
// the others keep pointing at the original, so a listener can still reach an object outside the
// cloned part.
DataBinding RemapBinding(const DataBinding& binding, const CloneMap& map) {
    DataBinding copy = binding;
    if (Object* target = map.Find(Object::Resolve(binding.target))) copy.target = target->Handle();
    if (const auto* h = std::get_if<ObjectHandle>(&binding.argument)) {
        if (Object* argument = map.Find(Object::Resolve(*h))) copy.argument = argument->Handle();
    }
    return copy;
}

}  // namespace engine::detail
