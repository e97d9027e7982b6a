#pragma once

namespace rankbrawl {

/// Steps the engine `frames` frames of the start scene with no window; returns the exit code.
int RunHeadless(long frames);

}  // namespace rankbrawl
