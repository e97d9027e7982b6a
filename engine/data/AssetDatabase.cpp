#include "engine/data/AssetDatabase.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/data/FieldVisitor.h"
#include "engine/data/TemplateBuilder.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

AssetDatabase* current = nullptr;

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

}  // namespace

AssetDatabase::AssetDatabase(std::string root) : root_(std::move(root)) {}

AssetDatabase::~AssetDatabase() {
    if (current == this) current = nullptr;
}

AssetDatabase* AssetDatabase::Current() {
    return current;
}

void AssetDatabase::SetCurrent(AssetDatabase* database) {
    current = database;
}

bool AssetDatabase::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view segment = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

nlohmann::json AssetDatabase::ReadJson(std::string_view path, const std::string& extension) const {
    const std::string display = std::string(path) + extension;
    if (!IsSafePath(path)) {
        throw DataError(DataErrorKind::NotAPath, display, "",
                        "not a path under the assets folder (no leading /, no ..)");
    }
    std::ifstream file(root_ + "/" + display, std::ios::binary);
    if (!file)
        throw DataError(DataErrorKind::NoSuchFile, display, "", "no such file under " + root_);
    std::stringstream buffer;
    buffer << file.rdbuf();
    const std::string text = buffer.str();
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        std::string what = error.what();
        // Keep nlohmann's explanation, not its prefix.
        std::size_t colon = what.find("parse error");
        std::size_t detail = what.find(": ", colon == std::string::npos ? 0 : colon);
        std::string reason = detail == std::string::npos ? what : what.substr(detail + 2);
        throw DataError(DataErrorKind::Malformed, display, "",
                        "malformed JSON at " + LineAndColumn(text, error.byte) + ": " + reason);
    } catch (const nlohmann::json::exception& error) {
        throw DataError(DataErrorKind::Malformed, display, "", UnplacedParseError(text, error));
    }
}

/// One load, nested in others or not. What it puts in the tables is the outermost load's to keep:
/// it stays only once that one succeeds, and a load that fails takes out all it started.
class AssetDatabase::Transaction {
public:
    explicit Transaction(AssetDatabase& database)
        : database_(database), keep_(database.started_.size()) {
        ++database_.loadsInProgress_;
    }
    ~Transaction() {
        --database_.loadsInProgress_;
        if (!committed_) {
            database_.RollBack(keep_);
        } else if (database_.loadsInProgress_ == 0) {
            database_.started_.clear();
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit() { committed_ = true; }

private:
    AssetDatabase& database_;
    std::size_t keep_;
    bool committed_ = false;
};

void AssetDatabase::RollBack(std::size_t keep) {
    while (started_.size() > keep) {
        const Started entry = std::move(started_.back());
        started_.pop_back();
        if (entry.isTemplate) {
            templates_.erase(entry.path);
        } else {
            assets_.erase(entry.path);
        }
    }
}

Asset* AssetDatabase::LoadAsset(std::string_view path) {
    if (auto it = assets_.find(path); it != assets_.end()) return it->second.get();
    Transaction load(*this);
    const std::string file = std::string(path) + ".json";
    nlohmann::json json = ReadJson(path);
    ReadContext context(file, this);
    if (!json.is_object()) detail::Expected(json, context, "an asset object {\"class\": ...}");
    auto className = json.find("class");
    if (className == json.end() || !className->is_string()) {
        context.Fail("an asset names its class: {\"class\": \"Name\", ...fields}");
    }
    const TypeRegistry::AssetClass* type =
        TypeRegistry::Instance().FindAsset(className->get<std::string>());
    if (!type) {
        PointerScope scope(context, "class");
        context.Fail("unknown asset class '" + className->get<std::string>() + "'");
    }
    std::unique_ptr<Asset> asset = type->create();
    asset->assetPath_ = std::string(path);
    asset->assetRoot_ = root_;
    Asset* raw = asset.get();
    // In the table before its fields are read, so that assets may refer to each other.
    assets_.emplace(std::string(path), std::move(asset));
    started_.push_back({false, std::string(path)});
    json.erase("class");
    FieldVisitor visitor(json, context);
    raw->Fields(visitor);
    visitor.Finish(type->name.c_str());
    context.ResolvePending();
    raw->OnLoaded();
    load.Commit();
    return raw;
}

SceneObject& AssetDatabase::LoadTemplate(std::string_view path) {
    if (auto it = templates_.find(path); it != templates_.end()) return *it->second;
    const std::string file = std::string(path) + ".json";
    if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), path) !=
        loadingTemplates_.end()) {
        std::string chain;
        for (const std::string& p : loadingTemplates_)
            chain += p + " -> ";
        throw DataError(DataErrorKind::Cycle, loadingTemplates_.back() + ".json", "",
                        "template cycle: " + chain + std::string(path));
    }
    Transaction load(*this);
    nlohmann::json json = ReadJson(path);
    loadingTemplates_.emplace_back(path);
    struct PopOnExit {
        std::vector<std::string>& stack;
        ~PopOnExit() { stack.pop_back(); }
    } pop{loadingTemplates_};

    ReadContext context(file, this);
    TemplateBuilder builder(*this, context);
    std::unique_ptr<SceneObject> root = builder.Build(json);
    context.SetRoots({root.get()}, false);
    context.ResolvePending();
    SceneObject& prototype = *root;
    templates_.emplace(std::string(path), std::move(root));
    started_.push_back({true, std::string(path)});
    load.Commit();
    return prototype;
}

SceneObject* AssetDatabase::FindTemplate(std::string_view path) {
    try {
        return &LoadTemplate(path);
    } catch (const DataError& error) {
        LogDataError(error);
        return nullptr;
    }
}

std::string AssetDatabase::PathOf(const Object* object) const {
    if (!object) return {};
    if (const auto* asset = dynamic_cast<const Asset*>(object)) {
        auto it = assets_.find(asset->AssetPath());
        if (it != assets_.end() && it->second.get() == asset) return asset->AssetPath();
        return {};
    }
    for (const auto& [path, root] : templates_) {
        if (root.get() == object) return path;
    }
    return {};
}

}  // namespace engine
