#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataError.h"

namespace engine {

/// Names a kind in a failing test's message.
inline void PrintTo(DataErrorKind kind, std::ostream* out) {
    constexpr const char* kNames[] = {"Invalid",   "NotAPath", "NoSuchFile",
                                      "Malformed", "Cycle",    "TooDeep"};
    *out << kNames[static_cast<int>(kind)];
}

}  // namespace engine

namespace engine::fixtures {

/// An assets folder of its own in the temporary folder, written from the test, with an engine
/// and a database over it.
class DataFixture {
public:
    DataFixture() {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("rb-data-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(root_);
        database_ = std::make_unique<AssetDatabase>(root_.string());
    }
    ~DataFixture() {
        database_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    /// Writes assets/PATH (PATH with its extension).
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::path file = root_ / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void WriteAll(const std::map<std::string, std::string>& files) {
        for (const auto& [path, text] : files)
            Write(path, text);
    }

    AssetDatabase& Assets() { return *database_; }
    Engine& GetEngine() { return engine_; }

private:
    Engine engine_;
    std::filesystem::path root_;
    std::unique_ptr<AssetDatabase> database_;
};

}  // namespace engine::fixtures
