#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/data/DataError.h"

namespace engine {

class AssetDatabase;
class Object;
class SceneObject;

/// Where a reading is: the file, the JSON pointer, the object whose fields are read, and the
/// references inside the tree that wait for the tree to be complete.
class ReadContext {
public:
    ReadContext(std::string file, AssetDatabase* assets)
        : file_(std::move(file)), assets_(assets) {}

    const std::string& File() const { return file_; }
    AssetDatabase* Assets() const { return assets_; }
    std::string Pointer() const;
    /// Throws a DataError of that kind (Invalid without one) at the current place.
    [[noreturn]] void Fail(const std::string& problem) const;
    [[noreturn]] void Fail(DataErrorKind kind, const std::string& problem) const;

    void Push(std::string segment) { pointer_.push_back(std::move(segment)); }
    void Push(std::size_t index) { pointer_.push_back(std::to_string(index)); }
    void Pop() { pointer_.pop_back(); }

    /// The object whose components are being read: "." in a reference.
    SceneObject* CurrentObject() const { return current_; }
    void SetCurrentObject(SceneObject* object) { current_ = object; }

    /// Where "/" paths start: a template's root, or a scene's roots (the first name picks one).
    void SetRoots(std::vector<SceneObject*> roots, bool sceneRoots) {
        roots_ = std::move(roots);
        sceneRoots_ = sceneRoots;
    }

    /// A reference to an object of the tree, resolved by ResolvePending once the tree is built.
    /// `assign` gets the object the path names and returns a problem, or "" when it took it.
    void Defer(std::string path, std::function<std::string(Object&)> assign);
    /// Resolves the deferred references in the order they were read; a path that names nothing
    /// or an object of the wrong kind fails the load.
    void ResolvePending();

    SceneObject* FindPath(const std::string& path, SceneObject* base) const;

private:
    struct Pending {
        std::string path;
        std::string pointer;
        SceneObject* base;
        std::function<std::string(Object&)> assign;
    };

    std::string file_;
    AssetDatabase* assets_;
    std::vector<std::string> pointer_;
    SceneObject* current_ = nullptr;
    std::vector<SceneObject*> roots_;
    bool sceneRoots_ = false;
    std::vector<Pending> pending_;
};

/// Pushes a pointer segment for one scope.
class PointerScope {
public:
    template <class Segment>
    PointerScope(ReadContext& context, Segment segment) : context_(context) {
        context_.Push(segment);
    }
    ~PointerScope() { context_.Pop(); }
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;

private:
    ReadContext& context_;
};

}  // namespace engine
