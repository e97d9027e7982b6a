/*
 * Defines the key identifiers carried by input events and the table that pairs each with its text
 * name. The enum values double as bit positions in InputSystem's key sets, so Count has to stay
 * last, and the enum and the table have to change together.
 */
#pragma once

#include "engine/data/EnumNames.h"

namespace engine {

/// The keys the game reads. Digits on the main row are Alpha0..Alpha9.
enum class KeyCode {
    // Values run on from None at 0, so A is 1, Z is 26, Alpha0 is 27 and F12 is 64. None stands
    // for no key: it is the default of InputEvent::key, and InputSystem ignores it both in events
    // and in queries.
    None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, Alpha0,
    Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, Space, Return, Escape,
    Backspace, Tab, Delete, LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // Not a key but the number of values before it, 65 here, which sizes InputSystem's bitsets. A
    // key placed after it would fall outside them and be ignored.
    Count
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::KeyCode> {
    using KeyCode = engine::KeyCode;
    // One entry per enumerator, None included and Count left out. Nothing here is derived from the
    // enum, so a new key needs its own line.
    static constexpr engine::EnumName<KeyCode> values[] = {
        {"None", KeyCode::None},
        {"A", KeyCode::A},
        {"B", KeyCode::B},
        {"C", KeyCode::C},
        {"D", KeyCode::D},
        {"E", KeyCode::E},
        {"F", KeyCode::F},
        {"G", KeyCode::G},
        {"H", KeyCode::H},
        {"I", KeyCode::I},
        {"J", KeyCode::J},
        {"K", KeyCode::K},
        {"L", KeyCode::L},
        {"M", KeyCode::M},
        {"N", KeyCode::N},
        {"O", KeyCode::O},
        {"P", KeyCode::P},
        {"Q", KeyCode::Q},
        {"R", KeyCode::R},
        {"S", KeyCode::S},
        {"T", KeyCode::T},
        {"U", KeyCode::U},
        {"V", KeyCode::V},
        {"W", KeyCode::W},
        {"X", KeyCode::X},
        {"Y", KeyCode::Y},
        {"Z", KeyCode::Z},
        {"Alpha0", KeyCode::Alpha0},
        {"Alpha1", KeyCode::Alpha1},
        {"Alpha2", KeyCode::Alpha2},
        {"Alpha3", KeyCode::Alpha3},
        {"Alpha4", KeyCode::Alpha4},
        {"Alpha5", KeyCode::Alpha5},
        {"Alpha6", KeyCode::Alpha6},
        {"Alpha7", KeyCode::Alpha7},
        {"Alpha8", KeyCode::Alpha8},
        {"Alpha9", KeyCode::Alpha9},
        {"Space", KeyCode::Space},
        {"Return", KeyCode::Return},
        {"Escape", KeyCode::Escape},
        {"Backspace", KeyCode::Backspace},
        {"Tab", KeyCode::Tab},
        {"Delete", KeyCode::Delete},
        {"LeftShift", KeyCode::LeftShift},
        {"RightShift", KeyCode::RightShift},
        {"LeftControl", KeyCode::LeftControl},
        {"RightControl", KeyCode::RightControl},
        {"LeftAlt", KeyCode::LeftAlt},
        {"RightAlt", KeyCode::RightAlt},
        {"UpArrow", KeyCode::UpArrow},
        {"DownArrow", KeyCode::DownArrow},
        {"LeftArrow", KeyCode::LeftArrow},
        {"RightArrow", KeyCode::RightArrow},
        {"F1", KeyCode::F1},
        {"F2", KeyCode::F2},
        {"F3", KeyCode::F3},
        {"F4", KeyCode::F4},
        {"F5", KeyCode::F5},
        {"F6", KeyCode::F6},
        {"F7", KeyCode::F7},
        {"F8", KeyCode::F8},
        {"F9", KeyCode::F9},
        {"F10", KeyCode::F10},
        {"F11", KeyCode::F11},
        {"F12", KeyCode::F12}};
};
