/*
 * Renders cameras offscreen and stores the pictures as PNG files. While the key is held, the
 * after-camera stage leads through AfterCameras to TakeScreenshot; the store set and the
 * main-camera pictures then share Capture for the pixels and Save for the disk. Capture turns
 * exceptions into a logged false and Save logs system errors, so callers just return false. File
 * names depend on a process-wide clock source that SetLocalTimeSource can replace.
 */
#include "framework/debug/Screenshot.h"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"

RB_REGISTER_COMPONENT(Screenshot, "Screenshot");

namespace {

using engine::Camera;
using engine::Log;

// One function object for the whole process, built on first use and returned by reference so that
// SetLocalTimeSource can assign to it and LocalNow can read it.
std::function<std::tm()>& LocalTimeSource() {
    static std::function<std::tm()> source;
    return source;
}

std::tm LocalNow() {
    if (LocalTimeSource()) return LocalTimeSource()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string Folder() {
    return engine::Application::DataPath() + "/../screenshots/";
}

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// A write may accept fewer bytes than asked, so the loop carries on from what is done: if 4096 of
// 10000 bytes go first, the next call starts at 4096 with 5904 left. On false, errno holds the
// reason; an empty vector succeeds without a write.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            // A write of zero bytes sets no error, so one is supplied here; otherwise the caller
            // would read a stale errno, and looping on could go on forever.
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Creates (or truncates) the file and puts the bytes on the disk before it is renamed into
// place, so a power loss cannot leave the new name over an empty file; 0 or the reason. A file
// left half-written is removed.
int WriteDurably(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // O_TRUNC clears a leftover temporary file of the same name, and O_NOFOLLOW makes the open
    // fail if the last part of the path is a symbolic link.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return errno;
    int reason = 0;
    if (!WriteAll(fd, bytes)) {
        // Read at once, because the close below may overwrite errno. The first reason found is the
        // one returned.
        reason = errno;
    } else {
        int result;
        do {
            result = ::fsync(fd);
        } while (result != 0 && errno == EINTR);
        if (result != 0) reason = errno;
    }
    // After EINTR the descriptor is closed on Linux, and the data was flushed already.
    if (::close(fd) != 0 && errno != EINTR && reason == 0) reason = errno;
    if (reason != 0) ::unlink(path.c_str());
    return reason;
}

// Puts the cameras back as they were, however the capture ends.
class CameraRestore {
public:
    CameraRestore() = default;
    // Not copyable, since a copy would restore the same cameras a second time when it is
    // destroyed.
    CameraRestore(const CameraRestore&) = delete;
    CameraRestore& operator=(const CameraRestore&) = delete;
    ~CameraRestore() {
        for (const Saved& saved : saved_) {
            // The field of view is written after the size, so the saved value is the one that
            // stands even if setting the size affects it.
            saved.camera->SetTargetSize(saved.targetWidth, saved.targetHeight);
            saved.camera->fieldOfView = saved.fieldOfView;
        }
    }
    // Records the old state before changing it. The camera is held by plain pointer and must
    // outlive this object.
    void Aim(Camera& camera, int width, int height) {
        saved_.push_back(
            {&camera, camera.fieldOfView, camera.TargetWidth(), camera.TargetHeight()});
        camera.SetTargetSize(width, height);
    }

private:
    struct Saved {
        Camera* camera;
        float fieldOfView;
        int targetWidth;
        int targetHeight;
    };
    std::vector<Saved> saved_;
};

}  // namespace

void IosResolution::Fields(engine::FieldVisitor& v) {
    v.Field("name", name);
    v.Field("portraitHeight", portraitHeight);
    v.Field("portraitWidth", portraitWidth);
}

void Screenshot::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v.Field("screenshot_iOS", screenshot_iOS);
    v.Field("iOS_isPortrait", iOS_isPortrait);
    v.Field("icon", icon);
    v.Field("screenshot_Android", screenshot_Android);
    v.Field("screenshot_PC", screenshot_PC);
    v.Field("texFormat", texFormat);
    v.Field("android_width", android_width);
    v.Field("android_height", android_height);
    v.Field("pc_width", pc_width);
    v.Field("pc_height", pc_height);
    v.Field("enlarge", enlarge);
    v.Field("screenshotKey", screenshotKey);
    v.Field("iosResolutions", iosResolutions);
    v.Field("iconResolution", iconResolution);
}

void Screenshot::OnEnable() {
    engine::AfterCameraStage::Of(engine::Engine::Current()).Add(*this);
}

void Screenshot::OnDisable() {
    // The stage may be absent when the component is disabled; then there is nothing to leave.
    if (auto* stage = engine::Engine::Current().FindService<engine::AfterCameraStage>())
        stage->Remove(*this);
}

void Screenshot::AfterCameras() {
    if (engine::Input::GetKey(screenshotKey)) TakeScreenshot();
}

// A picture kind that is switched off counts as success, so with all three off this returns true
// and writes nothing.
bool Screenshot::TakeScreenshot() {
    if (screenshot_iOS && !ScreenShotIos(iOS_isPortrait)) return false;
    if (screenshot_Android && !ScreenShotAndroid()) return false;
    if (screenshot_PC && !ScreenshotPC()) return false;
    return true;
}

bool Screenshot::ScreenShotIos(bool portrait) {
    // Works on a copy, so that adding the icon does not lengthen the component's own list with
    // each take.
    std::vector<IosResolution> resolutions = iosResolutions;
    if (icon) resolutions.push_back(iconResolution);
    const std::string stamp = TimeStamp();
    for (const IosResolution& resolution : resolutions) {
        const std::vector<Camera*> cameras = Camera::AllCameras();
        // Landscape swaps the two sides: a size stored as 1242 wide and 2208 high in portrait is
        // drawn 2208 by 1242. The enlarge factor is not applied here.
        const int width = portrait ? resolution.portraitWidth : resolution.portraitHeight;
        const int height = portrait ? resolution.portraitHeight : resolution.portraitWidth;
        const std::string device = "iOS_" + resolution.name;
        std::vector<std::uint8_t> png;
        if (!Capture(cameras, width, height, device, png)) return false;
        if (!Save(IosScreenShotName(device, stamp), png)) return false;
    }
    return true;
}

bool Screenshot::ScreenShotAndroid() {
    return ShootMainCamera(android_width, android_height, 800, 480, "ANDROID+");
}

bool Screenshot::ScreenshotPC() {
    return ShootMainCamera(pc_width, pc_height, 1600, 900, "PC+");
}

// Width and height are references to the component's fields, so a default put in place of 0 stays
// there for later takes.
bool Screenshot::ShootMainCamera(std::int32_t& width, std::int32_t& height, int defaultWidth,
                                 int defaultHeight, const std::string& platform) {
    if (width == 0) width = defaultWidth;
    if (height == 0) height = defaultHeight;
    // Widened before multiplying so that the product cannot wrap: 800 times 3000000 is 2400000000,
    // beyond a 32-bit int, and reaches Capture intact to be refused there.
    const long long w = static_cast<long long>(width) * enlarge;
    const long long h = static_cast<long long>(height) * enlarge;
    const std::string what = platform + "screen";
    Camera* main = Camera::Main();
    if (!main) {
        Log::Error("Screenshot: cannot take " + what + ": there is no main camera");
        return false;
    }
    std::vector<std::uint8_t> png;
    if (!Capture({main}, w, h, what, png)) return false;
    // Capture refused anything outside an int, so the name gets the size drawn.
    return Save(ScreenShotName(platform, static_cast<int>(w), static_cast<int>(h)), png);
}

// The caller may use png only after true. Standard exceptions from any step, including the two
// thrown here, end as one log line naming the picture and its size.
bool Screenshot::Capture(const std::vector<Camera*>& cameras, long long width, long long height,
                         const std::string& what, std::vector<std::uint8_t>& png) const {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    try {
        // RenderTarget refuses what it cannot draw; a size outside an int never reaches it.
        constexpr long long kIntMax = std::numeric_limits<int>::max();
        if (width < 1 || height < 1 || width > kIntMax || height > kIntMax) {
            throw std::invalid_argument("the size is out of range");
        }
        const int w = static_cast<int>(width);
        const int h = static_cast<int>(height);
        auto target = std::make_unique<engine::RenderTarget>(w, h);
        engine::Image image;
        {
            // The inner block ends the cameras' borrowed size as soon as rendering is over, before
            // pixels are read; if rendering throws, the destructor restores them as well.
            CameraRestore restore;
            std::vector<Camera*> drawn;
            for (Camera* camera : cameras) {
                // Disabled cameras are neither resized nor drawn.
                if (!camera->IsActiveAndEnabled()) continue;
                restore.Aim(*camera, w, h);
                drawn.push_back(camera);
            }
            engine::Engine::Current().Service<engine::RenderSystem>().RenderCameras(drawn, *target);
        }
        target->ReadPixels(image);
        // Releases the render target before encoding, which needs just the image.
        target.reset();

        // Four channels keep alpha, three drop it.
        png = image.EncodePng(texFormat == TextureFormat::RGBA32 ? 4 : 3);
        if (png.empty()) throw std::runtime_error("the PNG could not be encoded");
        return true;
    } catch (const std::exception& e) {
        Log::Error("Screenshot: cannot take " + what + " at " + size + ": " + e.what());
        return false;
    }
}

bool Screenshot::Save(const std::string& path, const std::vector<std::uint8_t>& png) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(path).parent_path();
    std::error_code error;
    // The error_code overloads report failure without throwing. A failed check merely leads to the
    // creation attempt, whose own result replaces the error.
    if (!fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        if (error) {
            Log::Error("Screenshot: cannot create the folder '" + folder.string() +
                       "': " + error.message());
            return false;
        }
    }

    // The picture goes in beside its name and is renamed over it, so a write that fails or is
    // cut short never leaves a torn picture where a good one was. The temporary name is short
    // so that a name too long fails at the rename, with the name's own reason.
    const std::string temporary = TemporaryPath(folder.string());
    if (const int reason = WriteDurably(temporary, png); reason != 0) {
        Log::Error("Screenshot: cannot write '" + path + "': writing '" + temporary +
                   "' failed: " + ErrnoText(reason));
        return false;
    }
    // Both names lie in the same folder, so the rename stays within one file system and swaps the
    // picture in as a single step.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // Saved before unlink, which may change errno.
        const int reason = errno;
        ::unlink(temporary.c_str());
        Log::Error("Screenshot: cannot write '" + path + "': " + ErrnoText(reason));
        return false;
    }
    Log::Info("Took screenshot to: " + path);
    return true;
}

// The process id keeps two running processes from writing to the same temporary file. Within one
// process the name repeats for a folder.
std::string Screenshot::TemporaryPath(const std::string& folder) {
    return folder + "/.screenshot.tmp-" + std::to_string(::getpid());
}

// Platform "ANDROID+" at 800 by 480 gives a file name starting "ANDROID+screen_800x480_", followed
// by the time stamp.
std::string Screenshot::ScreenShotName(const std::string& platform, int width, int height) {
    return Folder() + platform + "screen_" + std::to_string(width) + "x" + std::to_string(height) +
           "_" + TimeStamp() + ".png";
}

std::string Screenshot::IosScreenShotName(const std::string& device, const std::string& wildcard) {
    return Folder() + device + "_" + wildcard + ".png";
}

std::string Screenshot::TimeStamp() {
    const std::tm now = LocalNow();
    char text[64];
    // strftime returns 0 when the text does not fit and leaves the buffer unspecified, so an empty
    // string is returned instead of reading it.
    if (std::strftime(text, sizeof(text), "%Y-%m-%d_%H-%M-%S", &now) == 0) return {};
    return text;
}

void Screenshot::SetLocalTimeSource(std::function<std::tm()> now) {
    LocalTimeSource() = std::move(now);
}
