#include "engine/data/JsonText.h"

#include <algorithm>
#include <vector>

#include "engine/data/DataError.h"
#include "engine/data/ReadContext.h"

namespace engine {
namespace {

// nlohmann reports a byte offset; designers want a line and a column.
std::string LineAndColumn(const std::string& text, std::size_t byte) {
    byte = std::min(byte, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Walks a text the way the parser does, to learn where it gave up on an error nlohmann reports
// without a place (a number out of range).
class FailurePlace final : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::json::exception&) override {
        end_ = position;
        token_ = token;
        return false;
    }

    /// The byte just past the token the parser stopped at (counted from 1), and that token.
    std::size_t End() const { return end_; }
    const std::string& Token() const { return token_; }

private:
    std::size_t end_ = 0;
    std::string token_;
};

// A parse error nlohmann reports without its place (only a number out of range, from a text):
// found by walking the text again, and told in our words.
std::string UnplacedParseError(const std::string& text, const nlohmann::json::exception& error) {
    FailurePlace place;
    nlohmann::json::sax_parse(text, &place);
    std::string reason;
    if (error.id == 406) {
        std::string number = place.Token();
        if (number.size() > 24) number = number.substr(0, 20) + "...";
        reason = "the number " + number + " is out of range";
    } else {
        // "[json.exception.out_of_range.408] excessive ...": keep the explanation.
        const std::string what = error.what();
        const std::size_t end = what.find("] ");
        reason = end == std::string::npos ? what : what.substr(end + 2);
    }
    const std::size_t start = place.End() - std::min(place.End(), place.Token().size()) + 1;
    return "malformed JSON at " + LineAndColumn(text, start) + ": " + reason;
}

// Refuses a value nested deeper than kMaxJsonDepth, at its pointer. Walked with a stack of its
// own, as nlohmann parses and frees, so that no depth can end the program here.
void RefuseTooDeep(const nlohmann::json& root, const std::string& file) {
    struct Level {
        const nlohmann::json* value;
        nlohmann::json::const_iterator next;
        std::size_t index;
    };
    if (!root.is_structured()) return;
    std::vector<Level> path{{&root, root.cbegin(), 0}};
    while (!path.empty()) {
        Level& level = path.back();
        if (level.next == level.value->cend()) {
            path.pop_back();
            if (!path.empty()) {
                ++path.back().next;
                ++path.back().index;
            }
            continue;
        }
        const nlohmann::json& child = *level.next;
        if (!child.is_structured()) {
            ++level.next;
            ++level.index;
            continue;
        }
        if (path.size() == static_cast<std::size_t>(kMaxJsonDepth)) {
            ReadContext context(file, nullptr);
            for (const Level& up : path) {
                if (up.value->is_object()) {
                    context.Push(up.next.key());
                } else {
                    context.Push(up.index);
                }
            }
            context.Fail(DataErrorKind::Malformed, "lists and objects nest deeper than " +
                                                       std::to_string(kMaxJsonDepth) + " levels");
        }
        path.push_back({&child, child.cbegin(), 0});
    }
}

}  // namespace

nlohmann::json ParseDataFile(const std::string& text, const std::string& file) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        std::string what = error.what();
        // Keep nlohmann's explanation, not its prefix.
        std::size_t colon = what.find("parse error");
        std::size_t detail = what.find(": ", colon == std::string::npos ? 0 : colon);
        std::string reason = detail == std::string::npos ? what : what.substr(detail + 2);
        throw DataError(DataErrorKind::Malformed, file, "",
                        "malformed JSON at " + LineAndColumn(text, error.byte) + ": " + reason);
    } catch (const nlohmann::json::exception& error) {
        throw DataError(DataErrorKind::Malformed, file, "", UnplacedParseError(text, error));
    }
    RefuseTooDeep(json, file);
    return json;
}

}  // namespace engine
