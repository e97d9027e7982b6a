#pragma once

#include "app/CommandLine.h"

namespace rankbrawl {

/// Opens the window on the start scene and runs until it closes (or for --frames frames);
/// with --screenshot, renders offscreen and writes the last frame. Returns the exit code.
int RunWindowed(const Options& options);

}  // namespace rankbrawl
