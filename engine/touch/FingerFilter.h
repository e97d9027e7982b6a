#pragma once

#include <cstdint>
#include <vector>

#include "engine/data/EnumNames.h"
#include "engine/scene/Object.h"
#include "engine/touch/Finger.h"

namespace engine {

class FieldVisitor;
class SceneObject;
class Selectable;

enum class FingerFilterMode { AllFingers, ManuallyAddedFingers };

/// Which of the touching fingers a gesture listens to, set in data as a record:
///   {"filter": "AllFingers", "ignoreStartedOverGui": true, "requiredFingerCount": 2,
///    "requiredMouseButtons": 0, "requiredSelectable": "./Unit"}
struct FingerFilter {
    FingerFilterMode filter = FingerFilterMode::AllFingers;
    /// Leaves out fingers that went down over the UI.
    bool ignoreStartedOverGui = true;
    /// 0: any number; otherwise no finger passes unless exactly this many do.
    int requiredFingerCount = 0;
    /// Mouse buttons as bits (1 left, 2 right, 4 middle); 0: any. No finger passes unless
    /// every one of them is held on the mouse itself (a touch holds none of them).
    int requiredMouseButtons = 0;
    /// When set, only the fingers whose press selected it; none once it is destroyed.
    Ref<Selectable> requiredSelectable;

    void Fields(FieldVisitor& v);

    /// Replaces out with the fingers touching now that pass.
    void GetFingers(std::vector<Finger*>& out) const;
    /// With no required selectable yet, requires the one on this object or its parents.
    void RequireSelectable(SceneObject& object);

    /// In ManuallyAddedFingers mode only these fingers are considered, while this press of
    /// theirs lasts.
    void AddFinger(Finger& finger);
    void RemoveFinger(const Finger& finger);
    void RemoveAllFingers() { added_.clear(); }

private:
    bool Considered(const Finger& finger) const;

    struct FingerPress {
        const Finger* finger;
        std::uint64_t press;
    };
    std::vector<FingerPress> added_;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::FingerFilterMode> {
    static constexpr engine::EnumName<engine::FingerFilterMode> values[] = {
        {"AllFingers", engine::FingerFilterMode::AllFingers},
        {"ManuallyAddedFingers", engine::FingerFilterMode::ManuallyAddedFingers}};
};
