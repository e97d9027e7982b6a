/*
 * Tracks the place of a reading for its error messages and resolves the references between objects
 * of a tree. Defer stores a path together with the current pointer and object; once the tree is
 * built, ResolvePending walks each path with FindPath and hands over the object found. SetRoots
 * has to come before that, or paths starting with "/" find nothing.
 */
#include "engine/data/ReadContext.h"

#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// A JSON pointer escapes "~" and "/" inside a segment.
std::string Escape(const std::string& segment) {
    // A single pass never escapes its own output: "a/b~c" becomes "a~1b~0c".
    std::string out;
    for (char c : segment) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

// Looks at direct children only; among equal names the first wins.
SceneObject* ChildNamed(const SceneObject& object, std::string_view name) {
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (object.Child(i).Name() == name) return &object.Child(i);
    }
    return nullptr;
}

}  // namespace

std::string ReadContext::Pointer() const {
    std::string out;
    for (const std::string& segment : pointer_) {
        out += '/';
        out += Escape(segment);
    }
    return out;
}

void ReadContext::Fail(const std::string& problem) const {
    Fail(DataErrorKind::Invalid, problem);
}

void ReadContext::Fail(DataErrorKind kind, const std::string& problem) const {
    throw DataError(kind, file_, Pointer(), problem);
}

// The pointer is rendered now because the scopes that built it will have popped by the time the
// reference is resolved.
void ReadContext::Defer(std::string path, std::function<std::string(Object&)> assign) {
    pending_.push_back({std::move(path), Pointer(), current_, std::move(assign)});
}

SceneObject* ReadContext::FindPath(const std::string& path, SceneObject* base) const {
    std::string_view rest = path;
    SceneObject* object = nullptr;
    if (rest.starts_with("/")) {
        rest.remove_prefix(1);
        if (sceneRoots_) {
            std::string_view first = rest.substr(0, rest.find('/'));
            for (SceneObject* root : roots_) {
                if (root->Name() == first) {
                    object = root;
                    break;
                }
            }
            if (!object) return nullptr;
            // For "/Level" the name has 5 characters and no slash follows; the minimum stops the
            // removal at the end of the view.
            rest.remove_prefix(std::min(rest.size(), first.size() + 1));
        } else {
            if (roots_.empty()) return nullptr;
            // A template's root is not named in the path: "/Door" is its child Door, and "/" the
            // root itself.
            object = roots_.front();
        }
    } else if (rest == "." || rest.starts_with("./") || rest == ".." || rest.starts_with("../")) {
        object = base;
    } else {
        return nullptr;
    }
    // Empty and "." segments stay in place, so "./A//B" equals "./A/B". A step that leads nowhere
    // makes `object` null, which ends the walk and is returned.
    while (object && !rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (name.empty() || name == ".") continue;
        object = name == ".." ? object->Parent() : ChildNamed(*object, name);
    }
    return object;
}

// `assign` must not call Defer, since growing `pending_` would invalidate this loop.
void ReadContext::ResolvePending() {
    for (Pending& pending : pending_) {
        SceneObject* object = FindPath(pending.path, pending.base);
        std::string problem;
        if (!object) {
            problem = "the reference '" + pending.path + "' names no object";
        } else {
            problem = pending.assign(*object);
        }
        if (!problem.empty()) throw DataError(file_, pending.pointer, problem);
    }
    pending_.clear();
}

}  // namespace engine
