#pragma once

#include <optional>
#include <string>

namespace rankbrawl {

/// Steps the engine `frames` frames of the start scene (LoadStartScene) with no window and no
/// drawing (the renderer's null backend); returns the exit code.
int RunHeadless(long frames, const std::optional<std::string>& scene = std::nullopt);

}  // namespace rankbrawl
