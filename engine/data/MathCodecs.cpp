/*
 * Converts colours, animation curves and gradients between JSON and the engine's math types. Each
 * Read checks the shape of the JSON, gathers what it finds in locals and touches the target only
 * after the input has been parsed. Problems are raised through the ReadContext, whose pointer is
 * extended by a PointerScope for each key and index, so a message names the element at fault. The
 * Write functions produce the array and object forms that the matching Read accepts.
 */
#include "engine/data/FieldVisitor.h"

#include <cmath>
#include <cstdio>

namespace engine {
namespace {

// Tangents may be infinite (steps): data spells them "Infinity" and "-Infinity".
float ReadTangent(const nlohmann::json& json, ReadContext& context) {
    if (json.is_number()) return detail::ReadFloat(json, context);
    if (json == "Infinity") return std::numeric_limits<float>::infinity();
    if (json == "-Infinity") return -std::numeric_limits<float>::infinity();
    detail::Expected(json, context, "a number, \"Infinity\" or \"-Infinity\"");
}

// JSON has no literal for infinity, and nlohmann would dump one as null, so infinite tangents
// leave as the strings that ReadTangent takes back.
nlohmann::json WriteTangent(float value) {
    if (std::isfinite(value)) return value;
    return value > 0 ? "Infinity" : "-Infinity";
}

// Returns false for a malformed text and leaves `out` untouched then. "#FF8000" gives the channels
// 255, 128, 0 and the preset alpha 255, hence about (1, 0.502, 0, 1).
bool ParseHexColor(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    unsigned channels[4] = {0, 0, 0, 255};
    // One round per pair of digits after the "#": 7 characters give 3 rounds and keep alpha at
    // 255, 9 give 4. The length check above keeps `i` inside `channels`.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        for (std::size_t j = 1 + i * 2; j < 3 + i * 2; ++j) {
            char c = text[j];
            // Shifts the first digit up before the second is added: "8F" becomes 8 * 16 + 15 =
            // 143.
            value *= 16;
            if (c >= '0' && c <= '9') {
                value += static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value += static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value += static_cast<unsigned>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        channels[i] = value;
    }
    out = {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
    return true;
}

}  // namespace

void FieldCodec<Color>::Read(const nlohmann::json& json, Color& value, ReadContext& context) {
    if (json.is_string()) {
        if (!ParseHexColor(json.get<std::string>(), value)) {
            detail::Expected(json, context, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        }
        return;
    }
    auto f = detail::ReadFloats<Color>(json, context, {3, 4},
                                       "a colour [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
    // A list of three numbers is an opaque colour.
    value = {f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f};
}

// A key of two numbers keeps the tangents its Keyframe was constructed with; one of four sets
// both, and these alone may be infinite.
void FieldCodec<AnimationCurve>::Read(const nlohmann::json& json, AnimationCurve& value,
                                      ReadContext& context) {
    if (!json.is_array()) detail::Expected(json, context, "a list of keys");
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < json.size(); ++i) {
        PointerScope scope(context, i);
        const nlohmann::json& key = json[i];
        // The array and size tests must come first: indexing a const JSON array past its end is
        // undefined in nlohmann.
        if (!key.is_array() || (key.size() != 2 && key.size() != 4) || !key[0].is_number() ||
            !key[1].is_number()) {
            detail::Expected(key, context, "a key [time, value] or [time, value, in, out]");
        }
        Keyframe frame(detail::ReadFloat(key[0], context), detail::ReadFloat(key[1], context));
        if (key.size() == 4) {
            frame.inTangent = ReadTangent(key[2], context);
            frame.outTangent = ReadTangent(key[3], context);
        }
        keys.push_back(frame);
    }
    value = AnimationCurve(std::move(keys));
}

// Writes the four-number form even for keys that were read from two, so the tangents in use are
// stored explicitly.
nlohmann::json FieldCodec<AnimationCurve>::Write(const AnimationCurve& curve,
                                                 const WriteContext&) {
    nlohmann::json out = nlohmann::json::array();
    for (const Keyframe& key : curve.Keys()) {
        out.push_back({key.time, key.value, WriteTangent(key.inTangent),
                       WriteTangent(key.outTangent)});
    }
    return out;
}

// Every field is optional: without "mode" the gradient blends, and a missing key list is passed on
// empty. The fields may come in any order, since they are applied together after the loop.
void FieldCodec<Gradient>::Read(const nlohmann::json& json, Gradient& value,
                                ReadContext& context) {
    if (!json.is_object()) detail::Expected(json, context, "a gradient object");
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;
    for (auto it = json.begin(); it != json.end(); ++it) {
        PointerScope scope(context, it.key());
        const nlohmann::json& field = it.value();
        if (it.key() == "mode") {
            if (field == "Blend") {
                mode = GradientMode::Blend;
            } else if (field == "Fixed") {
                mode = GradientMode::Fixed;
            } else {
                detail::Expected(field, context, "\"Blend\" or \"Fixed\"");
            }
        } else if (it.key() == "colorKeys" || it.key() == "alphaKeys") {
            const bool color = it.key() == "colorKeys";
            if (!field.is_array()) detail::Expected(field, context, "a list of keys");
            for (std::size_t i = 0; i < field.size(); ++i) {
                PointerScope keyScope(context, i);
                // Exactly one length is allowed per list: 4 numbers for a colour key, 2 for an
                // alpha key.
                auto f = detail::ReadFloats<Gradient>(
                    field[i], context, {color ? 4u : 2u},
                    color ? "a colour key [r, g, b, time]" : "an alpha key [alpha, time]");
                if (color) {
                    // The key's own alpha is fixed at 1; transparency is described by "alphaKeys"
                    // alone.
                    colorKeys.push_back({Color{f[0], f[1], f[2], 1.0f}, f[3]});
                } else {
                    alphaKeys.push_back({f[0], f[1]});
                }
            }
        } else {
            // Failing here reports a misspelt field instead of silently dropping its keys.
            context.Fail("unknown field '" + it.key() +
                         "' of a gradient (expected mode, colorKeys, alphaKeys)");
        }
    }
    // Starting from a new gradient keeps nothing of the value passed in.
    value = Gradient();
    value.SetKeys(std::move(colorKeys), std::move(alphaKeys));
    value.SetMode(mode);
}

nlohmann::json FieldCodec<Gradient>::Write(const Gradient& gradient, const WriteContext&) {
    nlohmann::json colors = nlohmann::json::array();
    for (const GradientColorKey& key : gradient.ColorKeys()) {
        colors.push_back({key.color.r, key.color.g, key.color.b, key.time});
    }
    nlohmann::json alphas = nlohmann::json::array();
    for (const GradientAlphaKey& key : gradient.AlphaKeys()) alphas.push_back({key.alpha, key.time});
    // nlohmann makes an object of this list because each element is a pair that begins with a
    // string; the lists of plain numbers above become arrays.
    return {{"mode", gradient.Mode() == GradientMode::Fixed ? "Fixed" : "Blend"},
            {"colorKeys", colors},
            {"alphaKeys", alphas}};
}

}  // namespace engine
