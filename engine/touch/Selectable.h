#pragma once

#include <cstdint>
#include <vector>

#include "engine/events/Event.h"
#include "engine/scene/Component.h"
#include "engine/touch/Finger.h"

namespace engine {

/// Something the player can pick with a finger (a unit, a building). It stays selected until
/// deselected, also after the finger lifts; disabling it deselects it.
class Selectable : public Component {
public:
    Event<Selectable&> onSelected;
    Event<Selectable&> onDeselected;

    void Fields(FieldVisitor& v) override;
    void OnDisable() override;

    bool IsSelected() const { return selected_; }
    /// Selects without a finger. Ignored while not active and enabled.
    void Select();
    /// Selects, recording the finger's press; already selected, only records it.
    void Select(Finger& finger);
    void Deselect();

    /// Whether this press of the finger selected it (a later press of the same finger did not).
    bool IsSelectedBy(const Finger& finger) const;
    /// The fingers whose press selected it and that still touch the screen.
    void GetSelectingFingers(std::vector<Finger*>& out) const;

    /// Everything selected now, in the order it was selected.
    static const std::vector<Selectable*>& CurrentSelections();

private:
    struct FingerPress {
        Finger* finger;
        std::uint64_t press;
    };

    std::vector<FingerPress> fingers_;
    bool selected_ = false;
};

}  // namespace engine
