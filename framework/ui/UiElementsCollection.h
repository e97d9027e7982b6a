#pragma once

#include <vector>

#include "engine/data/Asset.h"
#include "engine/scene/SceneObject.h"

namespace Kelvo::Base {

/// The designer's list of screen templates, panels and overlays alike, read as
/// {"panels": [{"template": "templates/ui/MainPanel"}, ...]}. A template's screen class is the
/// class of the first component on its root that derives from BasePanel; the list holds one
/// template per screen class.
class UiElementsCollection : public engine::Asset {
public:
    /// Template roots, kept by the asset database.
    std::vector<engine::Ref<engine::SceneObject>> panels;

    void Fields(engine::FieldVisitor& v) override;
};

}  // namespace Kelvo::Base
