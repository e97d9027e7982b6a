#include "engine/data/FieldVisitor.h"

#include <algorithm>

namespace engine {

void FieldVisitor::Finish(const char* owner) const {
    if (mode_ != Mode::Read) return;
    for (auto it = in_->begin(); it != in_->end(); ++it) {
        if (std::find(taken_.begin(), taken_.end(), it.key()) != taken_.end()) continue;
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

}  // namespace detail
}  // namespace engine
