#include "game/flow/LoadScene.h"

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"

RB_REGISTER_COMPONENT(LoadScene, "LoadScene");

namespace {

constexpr const char* kGameScene = "Main";

}  // namespace

void LoadScene::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("barFill", barFill);
}

void LoadScene::Begin() {
    if (!barFill) {
        engine::Log::Error("LoadScene on '" + Owner().Name() +
                           "' has no barFill: the load shows no progress");
    }
    engine::AssetDatabase* assets = engine::AssetDatabase::Current();
    if (!assets) {
        engine::Log::Error("LoadScene on '" + Owner().Name() +
                           "': there is no asset database to load the scene " + kGameScene +
                           " from");
        return;
    }
    // The load replaces this scene, and this component with it, in its last frame; a load that
    // fails is logged by the loader and leaves this scene as it is.
    load_ = engine::SceneLoader(*assets).LoadInBackground(kGameScene);
    ShowProgress();
}

void LoadScene::LateTick() {
    ShowProgress();
}

void LoadScene::ShowProgress() const {
    if (!load_ || load_->IsDone()) return;
    if (engine::ui::Image* fill = barFill.Get()) fill->fillAmount = load_->Progress();
}
