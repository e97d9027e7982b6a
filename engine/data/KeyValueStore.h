#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <ranges>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/data/FieldVisitor.h"

namespace engine {

/// Reads a JSON number as T, throwing nlohmann's out_of_range when it does not fit; nlohmann's
/// own conversion wraps around then, or is undefined for floats. For from_json of saved records.
template <class T>
T JsonNumber(const nlohmann::json& value) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    using Limits = std::numeric_limits<T>;
    bool fits = true;
    if (value.is_number_unsigned()) {
        if constexpr (std::is_integral_v<T>) {
            fits = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
        }
    } else if (value.is_number_integer()) {
        if constexpr (std::is_integral_v<T>) {
            const auto number = value.get<std::int64_t>();
            if constexpr (std::is_signed_v<T>) {
                fits = number >= static_cast<std::int64_t>(Limits::min()) &&
                       number <= static_cast<std::int64_t>(Limits::max());
            } else {
                fits = number >= 0 && static_cast<std::uint64_t>(number) <=
                                          static_cast<std::uint64_t>(Limits::max());
            }
        }
    } else if (value.is_number_float()) {
        const double number = value.get<double>();
        if constexpr (std::is_integral_v<T>) {
            // Written so that NaN fails too; the cast truncates toward zero.
            fits = number > static_cast<double>(Limits::min()) - 1.0 &&
                   number < static_cast<double>(Limits::max()) + 1.0;
        } else {
            fits = !(std::fabs(number) > static_cast<double>(Limits::max()));
        }
    }
    if (!fits) {
        throw nlohmann::json::out_of_range::create(
            406, "number " + value.dump() + " does not fit the type read", &value);
    }
    return value.get<T>();
}

/// Keys and values kept in one JSON file holding an object, for save games. The file is read on
/// first use (Load, Has, Save, Remove or Sync); Save and Remove change memory only, and Sync
/// writes the whole file so that a crash at any moment leaves the old file or the new one.
/// A damaged file is kept aside as `<file>.corrupt-<YYYYMMDD-HHMMSS>` and the store starts empty.
/// Not thread-safe.
class KeyValueStore {
public:
    explicit KeyValueStore(std::string fileName, std::string folder = DefaultFolder());

    /// The folder set by SetDefaultFolder, else the platform's save folder, else ".".
    static std::string DefaultFolder();
    /// An empty folder clears the override.
    static void SetDefaultFolder(std::string folder);

    /// The value under the key, or defaultValue when there is none or it does not convert to T;
    /// a value that does not convert is logged once and the file it came from is copied aside.
    /// A record with a Fields member is read field by field, with the data layer's checks;
    /// keys it does not know are left alone (a later version's save still loads).
    template <class T>
    T Load(std::string_view key, T defaultValue);
    template <class T>
    void Save(std::string_view key, const T& value);
    bool Has(std::string_view key);
    void Remove(std::string_view key);
    /// Writes every key to the file; on failure logs one error, leaves the file as it was and
    /// keeps the data for the next Sync.
    bool Sync();
    std::string Path() const { return path_; }

private:
    // nlohmann converts numbers inside containers unchecked; those reach JsonNumber this way.
    template <class T>
    static void CheckNumbers(const nlohmann::json& value);

    void ReadOnce();
    void KeepDamagedFileAside(const std::string& problem);
    void ReportWrongType(std::string_view key, const char* what);
    void MarkSaved(std::string_view key);

    std::string path_;
    std::string folder_;
    nlohmann::json data_ = nlohmann::json::object();
    bool read_ = false;
    // The bytes of a valid file as read, until a wrong type under one of its keys has them copied
    // aside.
    std::string fileBytes_;
    bool fileCopiedAside_ = false;
    // A damaged file that could not be renamed stays where it is, and Sync must not replace it.
    bool damagedFileInPlace_ = false;
    std::set<std::string, std::less<>> savedKeys_;
    std::set<std::string, std::less<>> warnedKeys_;
};

template <class T>
T KeyValueStore::Load(std::string_view key, T defaultValue) {
    ReadOnce();
    const auto found = data_.find(key);
    if (found == data_.end()) return defaultValue;
    try {
        if constexpr (detail::HasFields<T>::value && !std::is_base_of_v<Object, T>) {
            if (!found->is_object()) throw DataError(path_, "", "expected a record");
            T value = defaultValue;
            ReadContext context(path_, nullptr);
            PointerScope scope(context, std::string(key));
            FieldVisitor visitor(*found, context);
            value.Fields(visitor);
            return value;
        } else {
            CheckNumbers<T>(*found);
            return found->template get<T>();
        }
    } catch (const nlohmann::json::exception& error) {
        ReportWrongType(key, error.what());
    } catch (const DataError& error) {
        ReportWrongType(key, error.what());
    }
    return defaultValue;
}

template <class T>
void KeyValueStore::CheckNumbers(const nlohmann::json& value) {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        JsonNumber<T>(value);
    } else if constexpr (std::is_same_v<T, nlohmann::json> ||
                         std::is_convertible_v<T, std::string_view>) {
        // Nothing converted; a string is a range of chars, but is read from a JSON string.
    } else if constexpr (requires { typename T::mapped_type; }) {
        if (!value.is_object()) return;
        for (const auto& item : value)
            CheckNumbers<typename T::mapped_type>(item);
    } else if constexpr (std::ranges::range<T>) {
        if (!value.is_array()) return;
        for (const auto& item : value)
            CheckNumbers<std::ranges::range_value_t<T>>(item);
    }
}

template <class T>
void KeyValueStore::Save(std::string_view key, const T& value) {
    ReadOnce();
    nlohmann::json converted;
    if constexpr (detail::HasFields<T>::value && !std::is_base_of_v<Object, T>) {
        converted = FieldCodec<T>::Write(value, WriteContext({}, false, nullptr));
    } else {
        converted = value;
    }
    data_[std::string(key)] = std::move(converted);
    MarkSaved(key);
}

}  // namespace engine
