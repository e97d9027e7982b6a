#pragma once

#include <string>

namespace engine {
class AssetDatabase;
}

namespace rankbrawl {

/// Opens assets/scenes/NAME.json in place of the active scene. A missing file gives an empty
/// scene with a camera and a light (and a warning); false when the file's data is bad.
bool LoadStartScene(engine::AssetDatabase& assets, const std::string& name);

}  // namespace rankbrawl
