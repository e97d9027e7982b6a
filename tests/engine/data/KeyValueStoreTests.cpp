/*
 * Exercises a key-value store kept in one JSON file, mostly by writing with one store object and
 * reading with a new one, so that the values must have passed through the disk. Saves stay in
 * memory until Sync writes them. Further tests feed the store damaged files, block Sync through
 * the file system, and kill a writing process at varied moments. They compare raw bytes, folder
 * listings and captured log lines, since the store promises what it leaves on disk and how often
 * it warns as well as what it returns.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/KeyValueStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Converted by the two free functions below, which nlohmann::json finds by argument-dependent
// lookup, so they must stay in this type's namespace.
struct SaveRecord {
    int level = 0;
    std::string name;
    bool operator==(const SaveRecord&) const = default;
};

void to_json(nlohmann::json& json, const SaveRecord& record) {
    json = {{"level", record.level}, {"name", record.name}};
}

void from_json(const nlohmann::json& json, SaveRecord& record) {
    // A missing key makes `at` throw with the key's name, and JsonNumber refuses a value outside
    // int, such as -1e20, where the library's plain conversion would cast it unchecked. Both cases
    // appear in the damage table further down.
    record.level = JsonNumber<int>(json.at("level"));
    json.at("name").get_to(record.name);
}

// A saved record the way game code writes one: its fields declared for the data layer.
struct Progress {
    int level = 1;
    float volume = 1;
    // One function serves saving and loading. A field absent from the file leaves its member
    // untouched, which is how defaults survive.
    void Fields(FieldVisitor& v) {
        v.Field("level", level);
        v.Field("volume", volume);
    }
};

std::string ReadBytes(const fs::path& path) {
    // A file that cannot be opened gives an empty string, and binary mode keeps the bytes exact
    // for comparison.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next line reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    KeyValueStoreTest() {
        std::string pattern = (fs::temp_directory_path() / "kvstore-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the string itself becomes the
        // folder's name. ADD_FAILURE is used because a fatal assertion cannot return from a
        // constructor.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp: " << pattern;
        folder = pattern;
    }
    ~KeyValueStoreTest() override {
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, which would end
        // the program from a destructor.
        fs::remove_all(folder, ignored);
    }

    // Each call makes a separate store over the same file, so whatever it returns after another
    // store's Sync was read from disk.
    KeyValueStore Store() const { return KeyValueStore("savegame.json", folder.string()); }
    fs::path File() const { return folder / "savegame.json"; }

    // Names in the folder that contain the fragment, sorted.
    std::vector<std::string> Names(std::string_view fragment) const {
        // An empty fragment matches every name. The sort is needed because a directory iterator
        // promises no order.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            if (name.find(fragment) != std::string::npos) names.push_back(std::move(name));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
};

TEST_F(KeyValueStoreTest, MissingFileAndMissingKeysGiveDefaultsQuietly) {
    LogCapture capture;
    KeyValueStore store = Store();
    EXPECT_EQ(store.Path(), File().string());
    EXPECT_EQ(store.Load("SaveData100", 7), 7);
    EXPECT_EQ(store.Load("SaveData100", SaveRecord{3, "x"}), (SaveRecord{3, "x"}));
    EXPECT_FALSE(store.Has("SaveData100"));
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_TRUE(fs::is_empty(folder)) << "reading creates nothing";
}

TEST_F(KeyValueStoreTest, SyncedValuesLoadInANewStore) {
    {
        KeyValueStore store = Store();
        store.Save("SaveData100", SaveRecord{12, "Ada"});
        store.Save("coins", 250);
        store.Save("name", std::string("Ada \xc3\xa9"));
        // Saved and removed before the first Sync, so the key must not reach the file at all.
        store.Save("gone", 1);
        store.Remove("gone");
        EXPECT_EQ(store.Load("coins", 0), 250) << "a saved value reads back before any Sync";
        ASSERT_TRUE(store.Sync());
    }
    LogCapture capture;
    KeyValueStore store = Store();
    EXPECT_EQ(store.Load("SaveData100", SaveRecord{}), (SaveRecord{12, "Ada"}));
    EXPECT_EQ(store.Load("coins", 0), 250);
    // The type is spelled out because the literal default would otherwise not be deduced as a
    // string.
    EXPECT_EQ(store.Load<std::string>("name", ""), "Ada \xc3\xa9");
    EXPECT_FALSE(store.Has("gone"));
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(Names(".tmp-"), std::vector<std::string>{});
}

TEST_F(KeyValueStoreTest, RecordsWithFieldsAreReadFieldByFieldAndToleratePlusKeys) {
    {
        KeyValueStore store = Store();
        store.Save("SaveData100", Progress{7, 0.5f});
        ASSERT_TRUE(store.Sync());
    }
    EXPECT_EQ(Store().Load("SaveData100", Progress{}).level, 7);

    // A later version's extra key is left alone; a missing field keeps its default.
    WriteBytes(File(), R"({"SaveData100": {"level": 3, "medals": [1, 2]}})");
    Progress read = Store().Load("SaveData100", Progress{});
    EXPECT_EQ(read.level, 3);
    EXPECT_FLOAT_EQ(read.volume, 1);

    LogCapture log;
    WriteBytes(File(), R"({"SaveData100": {"level": 1e300}})");
    // 1e300 does not fit an int, and the result is the caller's default with level 2, not the
    // member initialiser's 1.
    EXPECT_EQ(Store().Load("SaveData100", Progress{2, 1}).level, 2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(Names(".corrupt-").size(), 1u) << "the file was kept aside for the player";
}

TEST_F(KeyValueStoreTest, SyncKeepsKeysThisStoreNeverLoaded) {
    {
        KeyValueStore store = Store();
        store.Save("coins", 250);
        store.Save("SaveData100", SaveRecord{4, "a"});
        ASSERT_TRUE(store.Sync());
    }
    {
        KeyValueStore store = Store();
        // This store changes one key without loading the other. Sync must merge with what the file
        // holds, or the record saved above would be lost.
        store.Save("coins", 260);
        ASSERT_TRUE(store.Sync());
    }
    KeyValueStore store = Store();
    EXPECT_EQ(store.Load("coins", 0), 260);
    EXPECT_EQ(store.Load("SaveData100", SaveRecord{}), (SaveRecord{4, "a"}));
}

TEST_F(KeyValueStoreTest, FileIsPrettyPrintedWithATrailingNewline) {
    KeyValueStore store = Store();
    store.Save("level", 3);
    store.Save("tags", std::vector<int>{1, 2});
    ASSERT_TRUE(store.Sync());
    EXPECT_EQ(ReadBytes(File()), "{\n  \"level\": 3,\n  \"tags\": [\n    1,\n    2\n  ]\n}\n");
}

TEST_F(KeyValueStoreTest, SaveAndRemoveWithoutSyncLeaveTheDiskAlone) {
    {
        KeyValueStore store = Store();
        store.Save("coins", 1);
        store.Save("level", 2);
        EXPECT_TRUE(fs::is_empty(folder));
        ASSERT_TRUE(store.Sync());
    }
    const std::string before = ReadBytes(File());
    KeyValueStore store = Store();
    store.Save("coins", 99);
    store.Remove("level");
    EXPECT_EQ(ReadBytes(File()), before);
    // The empty fragment lists the whole folder, so this also shows that no temporary file
    // appeared before a Sync.
    EXPECT_EQ(Names(""), std::vector<std::string>{"savegame.json"});
}

// Picks the type of the default passed to Load, and with it the conversion that the stored value
// must pass.
enum class ReadAs { Int, Record, IntList };

struct DamagedCase {
    const char* name;
    std::string bytes;
    ReadAs readAs;
    // Found in the warning besides the file's path.
    const char* problem;
    // A wrong type leaves the rest of the file good: it is copied aside and stays in use.
    bool fileStays;
};

TEST_F(KeyValueStoreTest, DamagedFilesAreKeptAsideAndGiveDefaults) {
    const std::string deep =
        "{\"SaveData100\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
    const std::string wrongString = "{\"SaveData100\": \"oops\", \"coins\": 12}";
    // In the truncated case the text has 27 bytes, so the parser reports the end of input at byte
    // 28. 3000000000 is valid JSON but above 2147483647, the largest 32-bit int, so only the
    // conversion fails and the file stays in use.
    const DamagedCase cases[] = {
        {"truncated", "{\"SaveData100\": {\"level\": 4", ReadAs::Record, "at byte 28", false},
        {"not JSON", "level=4\n", ReadAs::Int, "at byte 1", false},
        {"array", "[{\"level\": 4}]", ReadAs::Record, "array, not an object", false},
        {"empty", "", ReadAs::Int, "is empty", false},
        {"bad UTF-8", "{\"SaveData100\": \"\xff\xfe\"}", ReadAs::Int, "UTF-8", false},
        {"too deep", deep, ReadAs::Int, "nested deeper", false},
        {"string as record", wrongString, ReadAs::Record, "\"SaveData100\"", true},
        {"string as int", wrongString, ReadAs::Int, "\"SaveData100\"", true},
        {"record missing a field", "{\"SaveData100\": {\"name\": \"x\"}, \"coins\": 12}",
         ReadAs::Record, "level", true},
        {"int too large", "{\"SaveData100\": 3000000000, \"coins\": 12}", ReadAs::Int,
         "does not fit", true},
        {"float too large", "{\"SaveData100\": 1e300, \"coins\": 12}", ReadAs::Int, "does not fit",
         true},
        {"too large in a list", "{\"SaveData100\": [1, 1e300], \"coins\": 12}", ReadAs::IntList,
         "does not fit", true},
        {"too large in a record", "{\"SaveData100\": {\"level\": -1e20, \"name\": \"\"}}",
         ReadAs::Record, "does not fit", true},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A lambda, so that a failed ASSERT ends this case only.
        [&] {
            // Each case starts from an empty folder, so the counts of set-aside files below belong
            // to that case alone.
            fs::remove_all(folder);
            fs::create_directory(folder);
            WriteBytes(File(), c.bytes);
            // Parsed only where the file is valid JSON; the parser would throw on the truncated or
            // empty texts.
            const nlohmann::json original = c.fileStays ? nlohmann::json::parse(c.bytes) : nullptr;
            {
                LogCapture capture;
                KeyValueStore store = Store();
                // Twice: a second Load must neither warn again nor keep another copy.
                for (int i = 0; i < 2; ++i) {
                    if (c.readAs == ReadAs::Int) {
                        EXPECT_EQ(store.Load("SaveData100", -1), -1);
                    } else if (c.readAs == ReadAs::IntList) {
                        EXPECT_EQ(store.Load("SaveData100", std::vector<int>{-1}),
                                  std::vector<int>{-1});
                    } else {
                        EXPECT_EQ(store.Load("SaveData100", SaveRecord{-1, "default"}),
                                  (SaveRecord{-1, "default"}));
                    }
                }
                // With one line in all, the two counts below must both match it: a single warning
                // names the file and the problem.
                EXPECT_EQ(capture.Lines().size(), 1u);
                EXPECT_EQ(capture.Count(LogLevel::Warning, store.Path()), 1u);
                EXPECT_EQ(capture.Count(LogLevel::Warning, c.problem), 1u);
                if (c.fileStays) {
                    // The other key still loads, 12 in most of these cases. The record that has no
                    // coins gives 0 on both sides.
                    EXPECT_EQ(store.Load("coins", 0), original.value("coins", 0));
                    EXPECT_EQ(ReadBytes(File()), c.bytes);
                } else {
                    // An unusable file is moved aside rather than copied, so the original name is
                    // free again.
                    EXPECT_FALSE(fs::exists(File()));
                }
                const auto aside = Names(".corrupt-");
                ASSERT_EQ(aside.size(), 1u);
                EXPECT_EQ(ReadBytes(folder / aside[0]), c.bytes);

                // Saving and syncing after the damage must work and must not touch the copy that
                // was set aside.
                store.Save("level", 5);
                ASSERT_TRUE(store.Sync());
                EXPECT_EQ(ReadBytes(folder / aside[0]), c.bytes);
            }
            LogCapture capture;
            KeyValueStore store = Store();
            EXPECT_EQ(store.Load("level", 0), 5);
            if (c.fileStays) {
                // Asking for plain JSON accepts a value of whatever type, which shows what is
                // stored without a conversion that could fail and warn.
                EXPECT_EQ(store.Load("SaveData100", nlohmann::json()), original["SaveData100"])
                    << "the value that did not convert stays until a Save replaces it";
            }
            EXPECT_TRUE(capture.Lines().empty());
            EXPECT_EQ(Names(".corrupt-").size(), 1u);
            EXPECT_EQ(Names(".tmp-"), std::vector<std::string>{});
        }();
    }
}

TEST_F(KeyValueStoreTest, KeptAsideFilesNeverReplaceEachOther) {
    // Earlier damage kept aside this second and the next two.
    std::vector<fs::path> earlier;
    for (int i = 0; i < 3; ++i) {
        // The names carry a time stamp in whole seconds. Taking this second and the next two makes
        // the store's choice collide even if the clock ticks over before it sets the file aside.
        const std::time_t when = std::time(nullptr) + i;
        std::tm local{};
        localtime_r(&when, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        earlier.push_back(folder / ("savegame.json.corrupt-" + std::string(stamp)));
        WriteBytes(earlier.back(), "earlier " + std::to_string(i));
    }
    // The numbered names for the first second are taken too, so a store still in that second
    // cannot settle for -2 or -3.
    for (int n = 2; n <= 3; ++n) {
        earlier.push_back(earlier[0].string() + "-" + std::to_string(n));
        WriteBytes(earlier.back(), "earlier -" + std::to_string(n));
    }
    WriteBytes(File(), "{broken");
    LogCapture capture;
    KeyValueStore store = Store();
    EXPECT_FALSE(store.Has("SaveData100"));

    const auto aside = Names(".corrupt-");
    ASSERT_EQ(aside.size(), earlier.size() + 1);
    int found = 0;
    for (const std::string& name : aside) {
        const fs::path path = folder / name;
        // Five names existed before, so exactly one of the six is new. It must hold the broken
        // text and be the name given in the warning.
        if (std::find(earlier.begin(), earlier.end(), path) == earlier.end()) {
            EXPECT_EQ(ReadBytes(path), "{broken");
            EXPECT_EQ(capture.Count(LogLevel::Warning, name), 1u);
            ++found;
        }
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(ReadBytes(earlier[0]), "earlier 0");
    EXPECT_EQ(ReadBytes(earlier[3]), "earlier -2");
}

// One way to make Sync fail, together with its undoing. Both functions receive the "saves" folder,
// even where the store's own folder lies deeper.
struct SyncBlocker {
    const char* name;
    // Makes the Sync fail and returns the file whose bytes it must leave alone.
    std::function<fs::path(const fs::path& folder)> block;
    std::function<void(const fs::path& folder)> unblock;
    // The system's error text, which the logged error must contain.
    const char* reason;
    // The store's folder, under the test's folder.
    const char* storeFolder = "saves";
};

TEST_F(KeyValueStoreTest, FailedSyncKeepsTheOldFileAndTheDataForTheNextSync) {
    // The store's temporary file carries the process id, so the test can work out the name and
    // occupy it with a folder.
    const std::string temporary = "savegame.json.tmp-" + std::to_string(::getpid());
    // Filled by the last blocker's first function and read by its second, both by reference, so it
    // must be declared outside the table.
    rlimit sizeLimit{};
    const SyncBlocker blockers[] = {
        {"a folder where the temporary file goes",
         [&](const fs::path& saves) {
             fs::create_directory(saves / temporary);
             return saves / "savegame.json";
         },
         [&](const fs::path& saves) { fs::remove(saves / temporary); }, "Is a directory"},
        {"a folder where the file goes",
         [](const fs::path& saves) {
             fs::remove(saves / "savegame.json");
             fs::create_directory(saves / "savegame.json");
             // The file inside keeps the folder from being empty, so it cannot simply be replaced,
             // and it serves as the bytes to guard.
             WriteBytes(saves / "savegame.json" / "keep", "keep me");
             return saves / "savegame.json" / "keep";
         },
         [](const fs::path& saves) { fs::remove_all(saves / "savegame.json"); }, "Is a directory"},
        {"a file where the folder goes",
         [](const fs::path& saves) {
             // A regular file stands where a parent folder of the store's path is needed, so that
             // path cannot be created until the file is gone.
             WriteBytes(saves / "not-a-folder", "keep me");
             return saves / "not-a-folder";
         },
         [](const fs::path& saves) { fs::remove(saves / "not-a-folder"); }, "Not a directory",
         "saves/not-a-folder/deeper"},
        {"no space for the file (file size limit)",
         [&](const fs::path& saves) {
             ::getrlimit(RLIMIT_FSIZE, &sizeLimit);
             rlimit tight = sizeLimit;
             // Only the soft limit is lowered, which lets the process raise it again afterwards.
             // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
             // the test program.
             tight.rlim_cur = 16 * 1024;
             ::signal(SIGXFSZ, SIG_IGN);
             ::setrlimit(RLIMIT_FSIZE, &tight);
             return saves / "savegame.json";
         },
         [&](const fs::path&) {
             ::setrlimit(RLIMIT_FSIZE, &sizeLimit);
             ::signal(SIGXFSZ, SIG_DFL);
         },
         "File too large"},
    };
    // 102400 bytes, well above the 16384 that the size limit allows, so that blocker is sure to
    // stop the write.
    const std::string payload(100 * 1024, 'p');
    for (const SyncBlocker& b : blockers) {
        SCOPED_TRACE(b.name);
        [&] {
            fs::remove_all(folder);
            fs::create_directories(folder / "saves");
            const fs::path storeFolder = folder / b.storeFolder;
            {
                KeyValueStore old("savegame.json", (folder / "saves").string());
                old.Save("level", 1);
                ASSERT_TRUE(old.Sync());
            }
            KeyValueStore store("savegame.json", storeFolder.string());
            store.Save("level", 2);
            store.Save("payload", payload);
            // Blocking comes after the old file is written and the new values are saved, so Sync
            // is the step that meets the obstacle.
            const fs::path guarded = b.block(folder / "saves");
            const std::string before = ReadBytes(guarded);
            {
                LogCapture capture;
                const bool synced = store.Sync();
                // Read before unblocking, because two of the blockers delete the guarded file when
                // they are undone. Unblocking in turn comes before the checks, so a failed one
                // cannot leave the file size limit in force.
                const std::string after = ReadBytes(guarded);
                b.unblock(folder / "saves");
                EXPECT_FALSE(synced);
                EXPECT_EQ(after, before);
                EXPECT_EQ(capture.Lines().size(), 1u);
                EXPECT_EQ(capture.Count(LogLevel::Error, store.Path()), 1u);
                EXPECT_EQ(capture.Count(LogLevel::Error, b.reason), 1u);
            }
            // The deeper store folder does not exist after its failed Sync, and iterating over it
            // would throw.
            if (fs::is_directory(storeFolder)) {
                for (const auto& entry : fs::directory_iterator(storeFolder)) {
                    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
                        << entry.path();
                }
            }

            // Nothing is saved again in between, so this succeeds with the right values only if
            // the failed Sync kept the pending data.
            ASSERT_TRUE(store.Sync());
            KeyValueStore fresh("savegame.json", storeFolder.string());
            EXPECT_EQ(fresh.Load("level", 0), 2);
            EXPECT_EQ(fresh.Load<std::string>("payload", ""), payload);
        }();
    }
}

// Saves a growing record and syncs until killed, one byte down `progress` after each Sync.
[[noreturn]] void WriteUntilKilled(const fs::path& folder, int progress) {
    KeyValueStore store("savegame.json", folder.string());
    // Continues from the last value on disk, so the counter grows across rounds although each
    // writer is a new process.
    int counter = store.Load("counter", 0);
    for (int i = 0; i < 100000; ++i) {
        ++counter;
        // The length follows from the counter, so a reader can check it without other knowledge.
        // It ranges from 1 to 65536: counter 1 gives 7920, and counter 9 gives 1 + 71271 % 65536 =
        // 5736.
        const std::size_t length = 1 + static_cast<std::size_t>(counter) * 7919 % (64 * 1024);
        store.Save("record", nlohmann::json{{"counter", counter},
                                            {"length", length},
                                            {"payload", std::string(length, 'a' + counter % 26)}});
        store.Save("counter", counter);
        // _exit skips destructors, so the forked child does not delete the folder it shares with
        // the parent's fixture. The different codes show in the parent's status message which step
        // ended the writer.
        if (!store.Sync()) _exit(3);
        const char done = 1;
        if (::write(progress, &done, 1) != 1) _exit(4);
    }
    _exit(0);
}

TEST_F(KeyValueStoreTest, KilledWriterLeavesTheOldFileOrTheNewOneNeverATornOne) {
    int lastCounter = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        // The child never returns from WriteUntilKilled, so only the parent goes on with the loop.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            WriteUntilKilled(folder, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        // A varied number of finished syncs, then a varied wait of up to 2 ms, puts the kill at
        // varied points of a Sync.
        for (int synced = 0; synced < round % 3; ++synced) {
            char done;
            // The parent has closed its own write end, so if the child dies early this read sees
            // the end of the pipe instead of waiting forever.
            if (::read(pipeEnds[0], &done, 1) != 1) break;
        }
        ::usleep(static_cast<useconds_t>(round * 397 % 2000));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child's end ensures that nothing writes to the folder while it is
        // inspected.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeEnds[0]);
        // A writer that ended by itself, through a failed Sync or by finishing its loop, would not
        // test an interrupted write.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        // Checked before a new store is used, since the leftover must be gone once the store has
        // loaded.
        EXPECT_LE(Names(".tmp-").size(), 1u);

        LogCapture capture;
        KeyValueStore store = Store();
        const nlohmann::json record = store.Load("record", nlohmann::json());
        EXPECT_TRUE(capture.Lines().empty());
        EXPECT_EQ(Names(".corrupt-"), std::vector<std::string>{});
        EXPECT_EQ(Names(".tmp-"), std::vector<std::string>{}) << "the dead writer's leftover";
        // No record is acceptable only while no earlier round has found one. The `continue` also
        // keeps the calls below from asking a null value for members, which would throw.
        if (!store.Has("record")) {
            EXPECT_EQ(lastCounter, 0) << "the file vanished";
            EXPECT_FALSE(fs::exists(File()));
            continue;
        }
        const int counter = record.value("counter", -1);
        const std::string payload = record.value("payload", "");
        // Equal is allowed, because a writer may be killed before it finishes a single Sync.
        EXPECT_GE(counter, lastCounter);
        // Both keys were written by the same Sync, so differing counters would mean a mix of two
        // versions of the file.
        EXPECT_EQ(store.Load("counter", -1), counter);
        EXPECT_EQ(record.value("length", 0u), payload.size());
        EXPECT_EQ(payload.size(), 1 + static_cast<std::size_t>(counter) * 7919 % (64 * 1024));
        // The payload repeats one letter chosen by the counter, b for 1 and a for 26, so a single
        // byte from another version shows up.
        EXPECT_EQ(payload.find_first_not_of(static_cast<char>('a' + counter % 26)),
                  std::string::npos);
        lastCounter = counter;
    }
    // Guards against a run in which each round took the empty branch and the checks above never
    // ran.
    EXPECT_GT(lastCounter, 0) << "no writer ever finished a Sync";
}

TEST_F(KeyValueStoreTest, DefaultFolderIsTheOverrideElseThePlatformSaveFolder) {
    KeyValueStore::SetDefaultFolder(folder.string());
    EXPECT_EQ(KeyValueStore("savegame.json").Path(), File().string());

    // An empty override brings the platform's folder back, also for tests that run later in this
    // process.
    KeyValueStore::SetDefaultFolder("");
    const char* previous = ::getenv("XDG_DATA_HOME");
    // Copied because changing the environment may invalidate the pointer that getenv returned. A
    // variable that was unset is told apart by the null pointer, not by the empty copy.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    const std::string platform = KeyValueStore::DefaultFolder();
    if (previous) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    // Compared after the environment is restored, so a mismatch leaves nothing changed. The
    // returned folder ends with a slash.
    EXPECT_EQ(platform, (folder / "data" / "Kelvo" / "Rankbrawl").string() + "/");
}

}  // namespace
}  // namespace engine
