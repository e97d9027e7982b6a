#pragma once

#include <string>

namespace rankbrawl {

/// Steps the engine `frames` frames of the start scene with no window and no drawing (the
/// renderer's null backend); returns the exit code.
int RunHeadless(long frames, const std::string& scene = "Main");

}  // namespace rankbrawl
