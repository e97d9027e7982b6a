#pragma once

#include "engine/scene/Component.h"

namespace Kelvo::Base {

/// The component on the root of every screen, panel or overlay. Showing and hiding only toggle
/// the screen's own object; subclasses hook in (and call the base) to listen while shown.
class BasePanel : public engine::Component {
public:
    /// Activates the screen's own object.
    virtual void Show();
    /// Deactivates the screen's own object.
    virtual void Hide();

protected:
    BasePanel() = default;
};

}  // namespace Kelvo::Base
