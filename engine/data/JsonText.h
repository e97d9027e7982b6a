#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

/// The JSON of a data file's text; a DataError (Malformed) for `file` naming the line and column
/// where the text stops being JSON.
nlohmann::json ParseDataFile(const std::string& text, const std::string& file);

}  // namespace engine
