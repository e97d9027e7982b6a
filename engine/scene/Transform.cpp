/*
 * Stores the local pose and derives the world pose from it on demand. Changing a pose calls
 * Invalidate, which marks this transform and its descendants stale and tells their watchers; the
 * next read goes through World, which recomputes the cache from the parent's. Setters for world
 * values first convert them into the parent's space. Questions about the hierarchy go to the
 * owning SceneObject, which holds the actual links.
 */
#include "engine/scene/Transform.h"

#include "engine/data/FieldVisitor.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Transform* Transform::Parent() const {
    SceneObject* parent = Owner().Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

const Transform::WorldPose& Transform::World() const {
    if (!stale_) return world_;
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (const Transform* parent = Parent()) {
        // Recursion refreshes stale ancestors first and stops at the nearest fresh one, so a
        // transform never becomes fresh under a stale parent. Invalidate depends on that.
        const WorldPose& above = parent->World();
        world_.matrix = above.matrix * local;
        world_.position = above.matrix.MultiplyPoint3x4(localPosition_);
        world_.rotation = above.rotation * localRotation_;
        // Multiplied per axis: a parent scale of (2, 1, 1) and a local one of (3, 1, 1) give (6,
        // 1, 1).
        world_.lossyScale = Vector3::Scale(above.lossyScale, localScale_);
    } else {
        world_.matrix = local;
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.lossyScale = localScale_;
    }
    stale_ = false;
    return world_;
}

void Transform::Invalidate() {
    // Already stale means the descendants are stale too and the watchers have been told, so
    // repeated changes between two reads cost almost nothing.
    if (stale_) return;
    stale_ = true;
    // The next link is read after the call, so a watcher must stay linked while it is being told.
    for (Watcher* watcher = watchers_; watcher; watcher = watcher->nextWatcher_) {
        watcher->WorldPoseStale(*this);
    }
    const SceneObject& owner = Owner();
    for (std::size_t i = 0; i < owner.ChildCount(); ++i)
        owner.Child(i).GetTransform().Invalidate();
}

void Transform::Watch(Watcher& watcher) {
    // Makes the pose fresh, since only the step from fresh to stale notifies. After a notice the
    // watcher hears nothing more until something reads the world pose again.
    World();
    watcher.nextWatcher_ = watchers_;
    watchers_ = &watcher;
}

void Transform::Unwatch(Watcher& watcher) {
    // Walks the links rather than the watchers, so removing the first one needs no special case. A
    // watcher that is not in the list changes nothing.
    for (Watcher** link = &watchers_; *link; link = &(*link)->nextWatcher_) {
        if (*link == &watcher) {
            *link = watcher.nextWatcher_;
            watcher.nextWatcher_ = nullptr;
            return;
        }
    }
}

Vector3 Transform::Position() const {
    return World().position;
}

void Transform::SetPosition(Vector3 position) {
    const Transform* parent = Parent();
    localPosition_ = parent ? parent->InverseTransformPoint(position) : position;
    Invalidate();
}

Quaternion Transform::Rotation() const {
    return World().rotation;
}

void Transform::SetRotation(Quaternion rotation) {
    const Transform* parent = Parent();
    // Undoes the product in World, where the parent's rotation stands on the left.
    localRotation_ = parent ? Quaternion::Inverse(parent->Rotation()) * rotation : rotation;
    Invalidate();
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    // Each call converts against the parent alone, so neither disturbs the result of the other.
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
    localPosition_ = position;
    localRotation_ = rotation;
    Invalidate();
}

Vector3 Transform::LossyScale() const {
    return World().lossyScale;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    return World().matrix;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return LocalToWorldMatrix().MultiplyPoint3x4(local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return WorldToLocalMatrix().MultiplyPoint3x4(world);
}

Vector3 Transform::InverseTransformDirection(Vector3 world) const {
    // Uses the rotation alone; position and scale play no part.
    return Quaternion::Inverse(Rotation()) * world;
}

Vector3 Transform::TransformVector(Vector3 local) const {
    return LocalToWorldMatrix().MultiplyVector(local);
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 direction = target - Position();
    // A target at this very position gives no direction, so the rotation stays as it was.
    if (direction.SqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    Owner().SetParent(parent ? &parent->Owner() : nullptr, keepWorldPose);
}

std::size_t Transform::ChildCount() const {
    return Owner().ChildCount();
}

Transform& Transform::GetChild(std::size_t index) const {
    return Owner().Child(index).GetTransform();
}

std::size_t Transform::SiblingIndex() const {
    return Owner().SiblingIndex();
}

void Transform::SetSiblingIndex(std::size_t index) {
    Owner().SetSiblingIndex(index);
}

// Follows names separated by slashes, one level of children at a time: "Arm/Hand" finds Arm here,
// then Hand below it. Inactive children are found too, and an empty path gives nullptr.
Transform* Transform::Find(std::string_view path) const {
    const SceneObject* current = &Owner();
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (std::size_t i = 0; i < current->ChildCount(); ++i) {
            if (current->Child(i).Name() == name) {
                // The first sibling with the name wins and there is no way back: if two are called
                // Arm and only the second has a Hand, "Arm/Hand" finds nothing.
                next = &current->Child(i);
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        // Without a slash this was the last name; after a trailing slash the rest is empty, so
        // "Arm/" finds Arm as well.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == &Owner() ? nullptr : &current->GetTransform();
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    return Owner().IsChildOf(ancestor.Owner());
}

void Transform::Fields(FieldVisitor& visitor) {
    // Not the base's: a transform cannot be disabled.
    visitor.Field("position", localPosition_);
    visitor.Field("rotation", localRotation_);
    visitor.Field("scale", localScale_);
    const FieldVisitor::Mode mode = visitor.GetMode();
    // In these modes the visitor can write the local fields without the setters, so the cached
    // world pose must be dropped here.
    if (mode == FieldVisitor::Mode::Read || mode == FieldVisitor::Mode::Copy) Invalidate();
}

}  // namespace engine
