#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

/// A set of root objects. The scene owns its roots; objects own their children.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    std::size_t RootCount() const { return roots_.size(); }
    SceneObject& Root(std::size_t index) const { return *roots_[index]; }

private:
    friend class SceneObject;
    friend class SceneManager;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    bool closing_ = false;  // going for good: what joins it is marked for destruction
};

}  // namespace engine
