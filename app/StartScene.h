#pragma once

#include <optional>
#include <string>

namespace engine {
class AssetDatabase;
}

namespace rankbrawl {

/// The scene a run opens when none is named: the loader, which brings up the game's scene.
inline constexpr const char* kStartScene = "Loader";

/// Opens scenes/NAME.json of the data folder in place of the active scene. A named scene must
/// exist: false, and an error naming the file looked for, when it does not. With none named
/// it opens the start scene, or, when there is none, an empty scene with a camera and a light
/// (and a warning). False also when the file's data is bad.
bool LoadStartScene(engine::AssetDatabase& assets, const std::optional<std::string>& named);

}  // namespace rankbrawl
