#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/camerarig/AfterCameraStage.h"
#include "engine/data/EnumNames.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

/// A store-listing picture size, named for the file.
struct IosResolution {
    std::string name;
    std::int32_t portraitHeight = 0;
    std::int32_t portraitWidth = 0;

    IosResolution() = default;
    IosResolution(std::string name, std::int32_t portraitWidth, std::int32_t portraitHeight)
        : name(std::move(name)), portraitHeight(portraitHeight), portraitWidth(portraitWidth) {}

    void Fields(engine::FieldVisitor& v);
};

/// A developer tool: in every frame the key is held, renders the scene offscreen at the store
/// sizes (and optionally an Android and a desktop size) and writes each picture as a PNG in the
/// folder "screenshots" beside the data folder. A file of that name is replaced, so holding the
/// key within one second rewrites the same files. A folder or file that cannot be made ends
/// the take with one error line, and the file that was there stays as it was.
class Screenshot : public engine::Component, private engine::AfterCameraStage::Client {
public:
    /// The pixels written: RGB24 drops alpha.
    enum class TextureFormat { RGB24, RGBA32 };

    bool screenshot_iOS = true;
    bool iOS_isPortrait = true;
    bool icon = false;
    bool screenshot_Android = false;
    bool screenshot_PC = false;
    TextureFormat texFormat = TextureFormat::RGB24;
    /// Before `enlarge`; 0 becomes 800 (and 480 for the height) on the next Android take.
    std::int32_t android_width = 800;
    std::int32_t android_height = 480;
    /// Before `enlarge`; 0 becomes 1600 (and 900 for the height) on the next desktop take.
    std::int32_t pc_width = 1600;
    std::int32_t pc_height = 900;
    /// Multiplies the Android and desktop sizes.
    std::int32_t enlarge = 1;
    engine::KeyCode screenshotKey = engine::KeyCode::F8;
    std::vector<IosResolution> iosResolutions = {
        {"iPhone-5.5", 1242, 2208}, {"iPhone-6.5", 1242, 2688}, {"iPadPro-12.9", 2048, 2732}};
    IosResolution iconResolution{"Icon", 2048, 2048};

    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    /// Once the cameras have their final pose of the frame: a held key (not just a new press)
    /// takes a set each frame.
    void AfterCameras() override;

    /// The store set, then the Android picture, then the desktop one, as switched on; stops
    /// at the first failure. True when every picture asked for was written.
    bool TakeScreenshot();
    /// Every store size (and the icon, when `icon` is set), all enabled cameras in each, with
    /// one time stamp for the set.
    bool ScreenShotIos(bool portrait);
    /// The main camera at android_width x android_height times enlarge.
    bool ScreenShotAndroid();
    /// The main camera at pc_width x pc_height times enlarge.
    bool ScreenshotPC();

    /// DataPath/../screenshots/{platform}screen_{width}x{height}_{local time}.png
    static std::string ScreenShotName(const std::string& platform, int width, int height);
    /// DataPath/../screenshots/{device}_{wildcard}.png
    static std::string IosScreenShotName(const std::string& device, const std::string& wildcard);
    /// The local time as yyyy-MM-dd_HH-mm-ss.
    static std::string TimeStamp();
    /// Where the local time comes from; an empty function is the system clock again (tests).
    static void SetLocalTimeSource(std::function<std::tm()> now);
    /// Where this process writes a picture for `folder` before renaming it to its name.
    static std::string TemporaryPath(const std::string& folder);

private:
    bool ShootMainCamera(std::int32_t& width, std::int32_t& height, int defaultWidth,
                         int defaultHeight, const std::string& platform);
    /// Renders `cameras` at width x height and encodes the picture; false (logged) when the
    /// size cannot be rendered.
    bool Capture(const std::vector<engine::Camera*>& cameras, long long width, long long height,
                 const std::string& what, std::vector<std::uint8_t>& png) const;
    /// Writes `png` at `path` in place of any file there, through a temporary file renamed over
    /// it; false (logged, the old file untouched) when the folder or the file cannot be made.
    static bool Save(const std::string& path, const std::vector<std::uint8_t>& png);
};

template <>
struct engine::EnumNames<Screenshot::TextureFormat> {
    using TextureFormat = Screenshot::TextureFormat;
    static constexpr engine::EnumName<TextureFormat> values[] = {{"RGB24", TextureFormat::RGB24},
                                                                 {"RGBA32", TextureFormat::RGBA32}};
};
