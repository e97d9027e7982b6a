#pragma once

#include <iosfwd>
#include <string>

namespace rankbrawl {

/// Loads every asset, template and scene under `dir`, each file with a database of its own so
/// that one bad file cannot hide another, in sorted path order. Each problem is one line on
/// `problems` ("file: /pointer: problem"; a problem met again through another file's reference
/// is not repeated), then "checked N files: M problems" goes to `out`. Returns 0 when clean, 1
/// with problems, 2 when `dir` is not a folder. Uses the current engine, or makes one.
int CheckAssets(const std::string& dir, std::ostream& out, std::ostream& problems);

}  // namespace rankbrawl
