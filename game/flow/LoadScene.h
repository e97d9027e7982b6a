#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/ui/Image.h"

namespace engine {
class SceneLoad;
}

/// The loader scene's one job: once its scene has started, it loads the scene "Main" in the
/// background in place of the current one, and shows the load's progress (0 to 1) in
/// `barFill`'s fill amount every frame until the new scene takes over.
class LoadScene : public engine::Component {
public:
    /// The progress bar's fill; without one the scene still loads.
    engine::Ref<engine::ui::Image> barFill;

    void Fields(engine::FieldVisitor& v) override;
    void Begin() override;
    /// Runs after the background load's step of the frame, so the bar shows where it is now.
    void LateTick() override;

private:
    void ShowProgress() const;

    std::shared_ptr<engine::SceneLoad> load_;
};
