/*
 * Builds a scene's object trees detached from JSON, resolves the references among them, and only
 * then swaps the active scene. The immediate load runs these steps in one call, while the
 * background load does one step a frame and keeps the JSON, the read context and the built roots
 * as members in between. The caller and a background load share a SceneLoad, through which
 * progress, failure and completion are reported. Roots must be built before references are
 * resolved, and resolved before they are installed.
 */
#include "engine/data/SceneLoader.h"

#include "engine/core/Engine.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataErrorCapture.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TemplateBuilder.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

std::string ScenePath(const std::string& name) {
    return "scenes/" + name;
}

// The result points into `json`, which must outlive it. Unknown keys are checked first, so
// {"root": []} is reported as the unknown key 'root' and not as a missing list.
const nlohmann::json& RootsOf(const nlohmann::json& json, ReadContext& context) {
    if (!json.is_object()) detail::Expected(json, context, "a scene object {\"roots\": [...]}");
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() != "roots") {
            PointerScope scope(context, it.key());
            context.Fail("unknown key '" + it.key() + "' of a scene (expected roots)");
        }
    }
    auto roots = json.find("roots");
    if (roots == json.end() || !roots->is_array()) {
        context.Fail("a scene lists its objects under \"roots\"");
    }
    return *roots;
}

// The pointers own nothing. They stay good when the vector of roots is moved, since the objects
// themselves keep their addresses.
std::vector<SceneObject*> Pointers(const std::vector<std::unique_ptr<SceneObject>>& roots) {
    std::vector<SceneObject*> out;
    for (const auto& root : roots)
        out.push_back(root.get());
    return out;
}

}  // namespace

std::vector<std::unique_ptr<SceneObject>> SceneLoader::BuildRoots(AssetDatabase& assets,
                                                                  const std::string& name) {
    nlohmann::json json = assets.ReadJson(ScenePath(name));
    ReadContext context(ScenePath(name) + ".json", &assets);
    const nlohmann::json& rootsJson = RootsOf(json, context);
    std::vector<std::unique_ptr<SceneObject>> roots;
    TemplateBuilder builder(assets, context);
    PointerScope scope(context, "roots");
    for (std::size_t i = 0; i < rootsJson.size(); ++i) {
        PointerScope item(context, i);
        roots.push_back(builder.Build(rootsJson[i]));
    }
    // Resolution waits for the last root because the first may refer to an object in the third.
    // The deferred setters write straight into fields of the built objects, so those must still be
    // alive here.
    context.SetRoots(Pointers(roots), true);
    context.ResolvePending();
    return roots;
}

void SceneLoader::Install(const std::string& name,
                          std::vector<std::unique_ptr<SceneObject>> roots) {
    // The scene is replaced first because a tree placed without a parent becomes a root of
    // whichever scene is active. Roots go in one by one, so hooks of the first run before the
    // second is placed.
    Engine::Current().Scenes().ReplaceActiveScene(name);
    for (auto& root : roots)
        TemplateBuilder::Place(std::move(root), nullptr);
}

bool SceneLoader::Load(const std::string& name, std::string* error) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    try {
        roots = BuildRoots(assets_, name);
    } catch (const DataError& failure) {
        LogDataError(failure);
        // Written on failure only; after a success the caller's string keeps its old content.
        if (error) *error = failure.what();
        return false;
    }
    Install(name, std::move(roots));
    return true;
}

/// One scene being loaded in the background, a step a frame.
class BackgroundSceneLoad {
public:
    BackgroundSceneLoad(AssetDatabase& assets, std::string name, std::shared_ptr<SceneLoad> state)
        : assets_(assets),
          name_(std::move(name)),
          state_(std::move(state)),
          context_(ScenePath(name_) + ".json", &assets) {}

    bool Done() const { return state_->done_; }

    void Step() {
        try {
            Advance();
        } catch (const DataError& failure) {
            LogDataError(failure);
            state_->error_ = failure.what();
            state_->done_ = true;
        }
    }

private:
    // Each call does one stage and returns. A scene with 3 roots takes 6 calls: one to read, three
    // to build, one to resolve and one to install.
    void Advance() {
        if (!read_) {
            json_ = assets_.ReadJson(ScenePath(name_));
            rootsJson_ = &RootsOf(json_, context_);
            read_ = true;
            Report();
            return;
        }
        if (built_ < rootsJson_->size()) {
            PointerScope scope(context_, "roots");
            PointerScope item(context_, built_);
            // A builder holds just two references, so a new one for each root loses nothing;
            // deferred references gather in `context_` across frames.
            TemplateBuilder builder(assets_, context_);
            roots_.push_back(builder.Build((*rootsJson_)[built_]));
            ++built_;
            Report();
            return;
        }
        if (!resolved_) {
            context_.SetRoots(Pointers(roots_), true);
            context_.ResolvePending();
            resolved_ = true;
            // A frame at full progress before the switch, so that a progress bar is seen full.
            state_->progress_ = 1;
            return;
        }
        SceneLoader::Install(name_, std::move(roots_));
        // Set after the hooks have run, so a hook that looks at this load sees progress 1 but not
        // yet done.
        state_->done_ = true;
    }

    // Reading is a tenth of the work, building the roots the rest but the last steps.
    void Report() {
        // The extra 1 avoids a division by zero for a scene without roots. With 3 roots the
        // progress goes 0.1, 0.3125, 0.525, 0.7375, then 1.
        const float total = static_cast<float>(rootsJson_->size() + 1);
        state_->progress_ = 0.1f + 0.85f * static_cast<float>(built_) / total;
    }

    AssetDatabase& assets_;
    std::string name_;
    std::shared_ptr<SceneLoad> state_;
    ReadContext context_;
    nlohmann::json json_;
    // Points into `json_`, which must not be reassigned once this is set.
    const nlohmann::json* rootsJson_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::size_t built_ = 0;
    bool read_ = false;
    bool resolved_ = false;
};

/// The background loads under way, stepped once a frame after the routines. The engine owns
/// it, so a load still running when the engine ends is freed with what it has built.
class BackgroundSceneLoads final : public EngineSystem {
public:
    void Add(std::unique_ptr<BackgroundSceneLoad> load) { loads_.push_back(std::move(load)); }

    void AfterRoutines() override {
        // A scene installed here runs its hooks, which may start another load: that one takes
        // its first step next frame.
        const std::size_t count = loads_.size();
        // Goes by index because a hook may call Add, and the growing vector would invalidate
        // iterators.
        for (std::size_t i = 0; i < count; ++i)
            loads_[i]->Step();
        std::erase_if(loads_, [](const auto& load) { return load->Done(); });
    }

private:
    std::vector<std::unique_ptr<BackgroundSceneLoad>> loads_;
};

// Nothing is read yet, so even a missing file shows up later, in the returned state. The load
// keeps a reference to the asset database but none to this loader.
std::shared_ptr<SceneLoad> SceneLoader::LoadInBackground(const std::string& name) {
    auto state = std::make_shared<SceneLoad>();
    Engine::Current().Service<BackgroundSceneLoads>().Add(
        std::make_unique<BackgroundSceneLoad>(assets_, name, state));
    return state;
}

}  // namespace engine
