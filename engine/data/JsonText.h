#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

/// How deep lists and objects may nest in a data file: what walks JSON (copies, writes) recurses
/// once a level. An object tree takes two levels an object (the object, its children), so the
/// objects a reading allows and what their components hold fit.
inline constexpr int kMaxJsonDepth = 640;

/// The JSON of a data file's text; a DataError (Malformed) for `file` naming the line and column
/// where the text stops being JSON, or the pointer of the first value nested deeper than
/// kMaxJsonDepth.
nlohmann::json ParseDataFile(const std::string& text, const std::string& file);

}  // namespace engine
