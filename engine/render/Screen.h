#pragma once

namespace engine {

/// The size of the screen the game draws to, in pixels. Headless it is a setting (portrait
/// 540x960 until changed); the window sets it when it opens or resizes.
class Screen {
public:
    static int Width();
    static int Height();
    /// Dots per inch of the display; 160 until the platform tells.
    static float Dpi();
    /// Throws std::invalid_argument unless both sides are at least one pixel.
    static void SetSize(int width, int height);
    /// Throws std::invalid_argument unless dpi is positive.
    static void SetDpi(float dpi);
};

}  // namespace engine
