#pragma once

namespace engine {

/// Under the address sanitizer: keeps the GL driver's modules loaded until exit, so that the
/// leak checker can name them and skip the driver's own allocations. Elsewhere it does nothing.
void KeepGlDriverLoaded();

}  // namespace engine
