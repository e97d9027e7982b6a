/*
 * Holds one screen size and density for the whole program, with defaults that apply until a setter
 * replaces them.
 */
#include "engine/render/Screen.h"

#include <stdexcept>
#include <string>

namespace engine {
namespace {

struct ScreenState {
    int width = 540;
    int height = 960;
    float dpi = 160;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::Width() {
    return State().width;
}

int Screen::Height() {
    return State().height;
}

float Screen::Dpi() {
    return State().dpi;
}

void Screen::SetSize(int width, int height) {
    // Both sides are checked before either is stored, so a rejected size leaves the old one whole.
    if (width < 1 || height < 1) {
        throw std::invalid_argument("screen size " + std::to_string(width) + "x" +
                                    std::to_string(height) + ": both sides must be at least 1");
    }
    State().width = width;
    State().height = height;
}

void Screen::SetDpi(float dpi) {
    // Written as a negation so that NaN is refused too.
    if (!(dpi > 0)) throw std::invalid_argument("screen dpi must be positive");
    State().dpi = dpi;
}

}  // namespace engine
