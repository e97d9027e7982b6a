#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>

#include <pthread.h>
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

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

/// The stack a phone gives a thread that is not the main one, 1 MB; the address sanitizer's
/// frames are several times larger, and get 8 MB.
inline constexpr std::size_t kThreadStack = std::size_t{kAddressSanitizer ? 8 : 1} << 20;

/// Runs `work` on a thread with a stack of `bytes`, so that a reader recursing once a level
/// without a limit ends the test program here.
inline void RunOnStackOf(std::size_t bytes, const std::function<void()>& work) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    auto body = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    const int started =
        pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&work));
    pthread_attr_destroy(&attributes);
    if (started != 0) throw std::runtime_error("cannot start a thread");
    pthread_join(thread, nullptr);
}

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
