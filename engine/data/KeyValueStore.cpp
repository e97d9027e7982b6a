#include "engine/data/KeyValueStore.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// nlohmann's writer and copies recurse once per level; deeper documents could end the stack.
constexpr int kMaxDepth = 256;
// No save is near this; reading a bigger file whole could exhaust a phone's memory.
constexpr off_t kMaxFileSize = off_t{64} << 20;

std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

std::string Reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// nlohmann's messages start with "[json.exception.type_error.302] ".
std::string Reason(const char* what) {
    std::string_view text = what;
    if (!text.empty() && text.front() == '[') {
        const auto end = text.find("] ");
        if (end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    return std::string(text);
}

std::string TemporaryPath(const std::string& path) {
    return path + ".tmp-" + std::to_string(::getpid());
}

enum class ReadStatus { Read, Missing, Failed };

ReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::string& problem) {
    // O_NONBLOCK: a FIFO put in the file's place must not hang the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        problem = "cannot be opened: " + Reason(errno);
        return ReadStatus::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = "cannot be read: " + Reason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = "is not a regular file";
    } else if (info.st_size > kMaxFileSize) {
        problem = "is larger than " + std::to_string(kMaxFileSize >> 20) + " MiB";
    } else {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t filled = 0;
        for (;;) {
            if (filled == bytes.size()) bytes.resize(filled + 4096);
            const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                problem = "cannot be read: " + Reason(errno);
                break;
            }
            if (got == 0) break;
            filled += static_cast<std::size_t>(got);
            if (filled > static_cast<std::size_t>(kMaxFileSize)) {
                problem = "is larger than " + std::to_string(kMaxFileSize >> 20) + " MiB";
                break;
            }
        }
        bytes.resize(filled);
    }
    ::close(fd);
    return problem.empty() ? ReadStatus::Read : ReadStatus::Failed;
}

// The offset of the first byte nested deeper than kMaxDepth, or npos.
std::size_t TooDeepAt(std::string_view bytes) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// What is wrong with the bytes as a store, or "" with the object in `data`.
std::string ParseObject(const std::string& bytes, nlohmann::json& data) {
    if (bytes.empty()) return "is empty";
    if (const auto at = TooDeepAt(bytes); at != std::string_view::npos) {
        return "is nested deeper than " + std::to_string(kMaxDepth) + " levels at byte " +
               std::to_string(at + 1);
    }
    try {
        data = nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::parse_error& error) {
        return "is not valid JSON at byte " + std::to_string(error.byte) + ": " +
               Reason(error.what());
    } catch (const nlohmann::json::exception& error) {
        return "is not valid JSON: " + Reason(error.what());
    }
    if (!data.is_object()) {
        return std::string("holds a JSON ") + data.type_name() + ", not an object";
    }
    return {};
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// rename() that fails with EEXIST rather than replace the target; 0 or an errno.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot refuse atomically; a race here needs two writers in one second.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Renames `from` to the first free `<target>.corrupt-<time>[-n]`; the new path, or "" with
// `error` set.
std::string MoveAside(const std::string& from, const std::string& target, int& error) {
    const std::string stem = target + ".corrupt-" + Timestamp();
    for (int n = 1; n <= 1000; ++n) {
        std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
        error = RenameNoReplace(from, candidate);
        if (error == 0) return candidate;
        if (error != EEXIST) return {};
    }
    return {};
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Creates (or truncates) the file and puts the bytes on the disk; "" or the failed step with the
// OS reason. A file left half-written is removed.
std::string WriteDurably(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return "cannot create " + path + ": " + Reason(errno);
    std::string problem;
    if (!WriteAll(fd, bytes)) {
        problem = "cannot write " + path + ": " + Reason(errno);
    } else {
        int result;
        do {
            result = ::fsync(fd);
        } while (result != 0 && errno == EINTR);
        if (result != 0) problem = "cannot flush " + path + ": " + Reason(errno);
    }
    // After EINTR the descriptor is closed on Linux, and the data was flushed already.
    if (::close(fd) != 0 && errno != EINTR && problem.empty()) {
        problem = "cannot close " + path + ": " + Reason(errno);
    }
    if (!problem.empty()) ::unlink(path.c_str());
    return problem;
}

// Makes renames in the folder survive a power loss; "" or the OS reason.
std::string SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return "cannot open the folder " + folder + ": " + Reason(errno);
    std::string problem;
    // Some file systems cannot flush a folder (EINVAL); their renames are as durable as it gets.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        problem = "cannot flush the folder " + folder + ": " + Reason(errno);
    }
    ::close(fd);
    return problem;
}

bool IsPid(std::string_view digits) {
    return !digits.empty() && digits.size() <= 9 &&
           std::all_of(digits.begin(), digits.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// A process killed while syncing leaves its temporary file behind; once that process is gone
// nothing will rename it, so it is removed rather than left to pile up.
void RemoveStaleTemporaries(const fs::path& target) {
    const std::string prefix = target.filename().string() + ".tmp-";
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string_view digits = std::string_view(name).substr(prefix.size());
        if (!IsPid(digits)) continue;
        const auto pid = static_cast<pid_t>(std::stol(std::string(digits)));
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        if (entry->symlink_status(ignored).type() == fs::file_type::regular) {
            fs::remove(entry->path(), ignored);
        }
    }
}

}  // namespace

KeyValueStore::KeyValueStore(std::string fileName, std::string folder) {
    const fs::path path = fs::path(folder) / fileName;
    path_ = path.string();
    folder_ = path.has_parent_path() ? path.parent_path().string() : std::string(".");
}

std::string KeyValueStore::DefaultFolder() {
    if (!FolderOverride().empty()) return FolderOverride();
    if (char* prefPath = SDL_GetPrefPath("Kelvo", "Rankbrawl")) {
        std::string folder = prefPath;
        SDL_free(prefPath);
        return folder;
    }
    Log::Warning(std::string("KeyValueStore: the platform gives no save folder (") +
                 SDL_GetError() + "); saving in the working folder");
    return ".";
}

void KeyValueStore::SetDefaultFolder(std::string folder) {
    FolderOverride() = std::move(folder);
}

bool KeyValueStore::Has(std::string_view key) {
    ReadOnce();
    return data_.contains(key);
}

void KeyValueStore::Remove(std::string_view key) {
    ReadOnce();
    const auto found = data_.find(key);
    if (found != data_.end()) data_.erase(found);
    MarkSaved(key);
}

bool KeyValueStore::Sync() {
    ReadOnce();
    const auto fail = [this](const std::string& problem) {
        Log::Error(path_ + ": cannot save: " + problem + "; the previous file is unchanged");
        return false;
    };
    if (damagedFileInPlace_) {
        int error = 0;
        const std::string aside = MoveAside(path_, path_, error);
        if (aside.empty() && error != ENOENT) {
            return fail("the damaged file cannot be kept aside: " + Reason(error));
        }
        if (!aside.empty()) Log::Info(path_ + ": kept the damaged file as " + aside);
        damagedFileInPlace_ = false;
    }
    std::error_code folderError;
    fs::create_directories(folder_, folderError);
    if (folderError) {
        return fail("cannot create the folder " + folder_ + ": " + folderError.message());
    }
    // Replacing bad UTF-8 in strings a caller saved beats failing every save from then on.
    const std::string text =
        data_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string temporary = TemporaryPath(path_);
    if (std::string problem = WriteDurably(temporary, text); !problem.empty()) {
        return fail(problem);
    }
    if (::rename(temporary.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return fail("cannot rename " + temporary + " onto it: " + Reason(error));
    }
    if (std::string problem = SyncFolder(folder_); !problem.empty()) {
        // The new file is in place; only its surviving a power loss is in doubt.
        Log::Error(path_ + ": saved, but " + problem);
        return false;
    }
    return true;
}

void KeyValueStore::ReadOnce() {
    if (read_) return;
    read_ = true;
    RemoveStaleTemporaries(path_);
    std::string bytes;
    std::string problem;
    switch (ReadWholeFile(path_, bytes, problem)) {
        case ReadStatus::Missing:
            return;
        case ReadStatus::Read:
            problem = ParseObject(bytes, data_);
            if (problem.empty()) {
                fileBytes_ = std::move(bytes);
                return;
            }
            data_ = nlohmann::json::object();
            break;
        case ReadStatus::Failed:
            break;
    }
    KeepDamagedFileAside(problem);
}

// Renamed, not copied: the next Sync then cannot overwrite what a player might recover.
void KeyValueStore::KeepDamagedFileAside(const std::string& problem) {
    int error = 0;
    const std::string aside = MoveAside(path_, path_, error);
    if (aside.empty()) {
        damagedFileInPlace_ = true;
        Log::Warning(path_ + " " + problem + "; it cannot be kept aside (" + Reason(error) +
                     ") and will not be overwritten; using defaults");
        return;
    }
    SyncFolder(folder_);
    Log::Warning(path_ + " " + problem + "; kept it as " + aside + "; using defaults");
}

// The rest of the file is good and stays in use, so the file is copied aside, not renamed: a
// crash before the next Sync must not cost the player the other keys.
void KeyValueStore::ReportWrongType(std::string_view key, const char* what) {
    if (!warnedKeys_.emplace(key).second) return;
    std::string message = path_ + ": \"" + std::string(key) + "\" cannot be read: " + Reason(what);
    if (!fileBytes_.empty() && !fileCopiedAside_ && savedKeys_.count(key) == 0) {
        const std::string temporary = TemporaryPath(path_);
        std::string problem = WriteDurably(temporary, fileBytes_);
        std::string aside;
        if (problem.empty()) {
            int error = 0;
            aside = MoveAside(temporary, path_, error);
            if (aside.empty()) {
                ::unlink(temporary.c_str());
                problem = "cannot rename " + temporary + ": " + Reason(error);
            }
        }
        if (problem.empty()) {
            SyncFolder(folder_);
            fileCopiedAside_ = true;
            fileBytes_.clear();
            fileBytes_.shrink_to_fit();
            message += "; copied the file to " + aside;
        } else {
            message += "; the file cannot be copied aside (" + problem + ")";
        }
    }
    Log::Warning(message + "; using the default");
}

void KeyValueStore::MarkSaved(std::string_view key) {
    savedKeys_.emplace(key);
    if (const auto found = warnedKeys_.find(key); found != warnedKeys_.end()) {
        warnedKeys_.erase(found);
    }
}

}  // namespace engine
