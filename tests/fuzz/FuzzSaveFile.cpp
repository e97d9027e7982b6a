/*
 * Writes each fuzz input as a save file, reads it through the key-value store as many types,
 * changes it, syncs it and reads it again with a new store. The second store sees only what
 * reached the disk, which makes it the judge of the first one's output. A scratch folder is shared
 * by all inputs and emptied after each, so no input depends on the one before.
 */
#include <stdlib.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/KeyValueStore.h"

// The input is the save file as found on a player's device: it must never crash or leak, and
// whatever was in it, the file written by the next Sync must read back cleanly.

namespace {

namespace fs = std::filesystem;

struct SaveRecord {
    int level = 0;
};

void to_json(nlohmann::json& json, const SaveRecord& record) {
    json = {{"level", record.level}};
}

void from_json(const nlohmann::json& json, SaveRecord& record) {
    // `at` throws when the key is absent or the value is not an object, so Load has to cope with
    // exceptions from a conversion.
    record.level = engine::JsonNumber<int>(json.at("level"));
}

// Aborts so that the fuzzer records the input, and unlike assert it still works when NDEBUG is
// defined.
void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_save_file: %s\n", what);
    abort();
}

// One folder for the whole process, emptied after every input and removed at exit.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "fuzz-save-file-XXXXXX").string();
        // mkdtemp overwrites the trailing X characters in place, so it needs a mutable buffer.
        Check(mkdtemp(pattern.data()) != nullptr, "cannot create the scratch folder");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing.
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& Folder() {
    static const ScratchFolder folder;
    return folder.Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = Folder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the store opens the file.
    std::ofstream(folder / "savegame.json", std::ios::binary | std::ios::trunc) << input;

    int savedLevel = 0;
    {
        engine::LogCapture capture;
        engine::KeyValueStore store("savegame.json", folder.string());
        const SaveRecord record = store.Load("SaveData100", SaveRecord{1});
        // The same key is read as conflicting types on purpose; at most some can fit, and the rest
        // must fall back.
        store.Load("SaveData100", 0);
        store.Load("SaveData100", 0u);
        store.Load("SaveData100", std::int64_t{0});
        store.Load("coins", 0.0);
        store.Load("coins", 0.0f);
        store.Load("coins", std::uint8_t{0});
        store.Load("sound", true);
        store.Load<std::string>("name", "");
        store.Load("unlocked", std::vector<std::string>{});
        store.Load("unlocked", std::vector<int>{});
        store.Load("stats", std::map<std::string, double>{});
        store.Load("stats", std::map<std::string, std::vector<std::int16_t>>{});
        store.Load("SaveData100", nlohmann::json());
        store.Has("name");
        store.Remove("name");
        // Differs from the loaded level, so a stale record cannot pass the later check. INT_MAX
        // wraps to 0 by hand because signed overflow is undefined.
        savedLevel = record.level < INT_MAX ? record.level + 1 : 0;
        store.Save("SaveData100", SaveRecord{savedLevel});
        // Any bytes, bad UTF-8 included.
        store.Save("raw", input);
        Check(store.Sync(), "Sync failed in a writable folder");
        // Only errors count here; damaged input may still cause warnings.
        Check(capture.Count(engine::LogLevel::Error) == 0, "an error was logged");
    }
    {
        engine::LogCapture capture;
        engine::KeyValueStore store("savegame.json", folder.string());
        Check(store.Load("SaveData100", SaveRecord{}).level == savedLevel, "the record was lost");
        Check(!store.Has("name"), "a removed key came back");
        store.Load<std::string>("raw", "");
        // Stricter than above: a line of any level fails, since this file was written by the store
        // itself.
        Check(capture.Lines().empty(), "the file Sync wrote does not read back cleanly");
    }

    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        fs::remove_all(entry.path(), ignored);
    }
    return 0;
}
