#pragma once

#include <string_view>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

/// Position, rotation and scale of a scene object relative to its parent. Every object has
/// exactly one, as its first component. World values are computed from the parent chain and
/// kept until this transform, an ancestor or its place in the hierarchy changes: a change
/// makes stale only the moved subtree, so moving one soldier leaves every other's poses built.
class Transform final : public Component {
public:
    /// Hears when the world pose of a transform it watches goes stale: once, at the first change
    /// after the watch began or after the pose was last read (by anyone). A watcher that reads
    /// the pose whenever it hears is told of every later change. Unwatch before either goes.
    class Watcher {
    public:
        Watcher() = default;
        Watcher(const Watcher&) = delete;
        Watcher& operator=(const Watcher&) = delete;
        virtual void WorldPoseStale(Transform& transform) = 0;

    protected:
        ~Watcher() = default;

    private:
        friend class Transform;
        Watcher* nextWatcher_ = nullptr;
    };

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position) {
        localPosition_ = position;
        Invalidate();
    }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation) {
        localRotation_ = rotation;
        Invalidate();
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) {
        localScale_ = scale;
        Invalidate();
    }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);
    /// World scale as the product of the scales up the chain (exact without rotated,
    /// non-uniformly scaled parents).
    Vector3 LossyScale() const;

    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const;
    Vector3 TransformVector(Vector3 local) const;
    void Translate(Vector3 delta) { SetPosition(Position() + delta); }
    void Rotate(Quaternion rotation) { SetLocalRotation(localRotation_ * rotation); }
    /// Turns the object so that its forward points at the target point.
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());

    Transform* Parent() const;
    void SetParent(Transform* parent, bool keepWorldPose = true);
    std::size_t ChildCount() const;
    Transform& GetChild(std::size_t index) const;
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    /// A child by name; "a/b" walks down a path of names. nullptr when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    /// position, rotation and scale, all local.
    void Fields(FieldVisitor& visitor) override;

    /// Reads the world pose, so that the next change tells the watcher.
    void Watch(Watcher& watcher);
    void Unwatch(Watcher& watcher);

private:
    friend class SceneObject;

    struct WorldPose {
        Matrix4x4 matrix;
        Quaternion rotation;
        Vector3 position;
        Vector3 lossyScale;
    };
    const WorldPose& World() const;
    /// The object moved to another parent (or into a scene): its subtree's poses go stale.
    void ParentChanged() { Invalidate(); }
    /// Marks this transform and its subtree stale and tells their watchers. A stale transform's
    /// subtree is stale already (a read builds the chain above it first), so the walk stops there.
    void Invalidate();

    mutable WorldPose world_;
    // Also true of every transform below a stale one.
    mutable bool stale_ = true;
    Watcher* watchers_ = nullptr;
    Vector3 localPosition_ = Vector3::Zero();
    Quaternion localRotation_ = Quaternion::Identity();
    Vector3 localScale_ = Vector3::One();
};

}  // namespace engine
