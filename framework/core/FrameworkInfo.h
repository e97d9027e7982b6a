#pragma once

namespace Kelvo::Base {

/// The name and version of the maker's framework kit, for logs and `--version`.
struct FrameworkInfo {
    static const char* Name() { return "kelvo-base"; }
    static const char* Version();
};

}  // namespace Kelvo::Base
