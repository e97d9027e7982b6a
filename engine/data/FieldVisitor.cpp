/*
 * Checks JSON on its way into fields: a number becomes a float or int only once its kind and range
 * are known to fit, and anything else ends the reading through Expected, which doesn't return.
 * Finish closes a Read walk by comparing the object's keys with those Field took.
 */
#include "engine/data/FieldVisitor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

void FieldVisitor::Finish(const char* owner) const {
    if (mode_ != Mode::Read) return;
    for (auto it = in_->begin(); it != in_->end(); ++it) {
        if (std::find(taken_.begin(), taken_.end(), it.key()) != taken_.end()) continue;
        // Puts the unknown key itself into the error's pointer, not just the object holding it.
        PointerScope scope(*read_, it.key());
        read_->Fail("unknown field '" + it.key() + "' of " + owner);
    }
}

namespace detail {

std::string JsonKind(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return json.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::string: return "the string " + json.dump();
        case nlohmann::json::value_t::array: return "a list of " + std::to_string(json.size());
        case nlohmann::json::value_t::object: return "an object";
        default: return "the number " + json.dump();
    }
}

void Expected(const nlohmann::json& json, ReadContext& context, const char* what) {
    context.Fail(std::string("expected ") + what + ", found " + JsonKind(json));
}

float ReadFloat(const nlohmann::json& json, ReadContext& context) {
    if (!json.is_number()) Expected(json, context, "a number");
    const double value = json.get<double>();
    // Written as a negated <= so that a NaN is refused too; 1e39 fails here, before the cast.
    if (!(std::abs(value) <= std::numeric_limits<float>::max())) {
        Expected(json, context, "a number within the range of a float");
    }
    return static_cast<float>(value);
}

int ReadInt(const nlohmann::json& json, ReadContext& context) {
    if (!json.is_number_integer()) Expected(json, context, "a whole number");
    // Unsigned values are tested first: read as int64, 18446744073709551615 would become -1 and
    // pass the range check below.
    if (json.is_number_unsigned()) {
        if (json.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            Expected(json, context, "a whole number within the range of an int");
        }
        return static_cast<int>(json.get<std::uint64_t>());
    }
    const std::int64_t value = json.get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        Expected(json, context, "a whole number within the range of an int");
    }
    return static_cast<int>(value);
}

}  // namespace detail
}  // namespace engine
