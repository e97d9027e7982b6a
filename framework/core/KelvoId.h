#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/data/FieldVisitor.h"

namespace Kelvo::Base {

namespace detail {

/// A fixed collation: letters compare without case first, then lower before upper at the first
/// place they differ only in case, then by code unit.
int CollateIds(const std::string& a, const std::string& b);

}  // namespace detail

/// A text identifier of a kind of thing T. Identifiers of different kinds are different types;
/// a concrete kind derives from KelvoId<T> with a public default constructor. The text may be
/// absent (std::nullopt), which is not the same as empty.
template <class T>
class KelvoId {
public:
    using KindType = T;

    KelvoId() : id(std::string()) {}
    explicit KelvoId(std::optional<std::string> id) : id(std::move(id)) {}
    explicit KelvoId(const char* id) : id(id ? std::optional<std::string>(id) : std::nullopt) {}
    KelvoId(const KelvoId& other) = default;
    KelvoId& operator=(const KelvoId& other) = default;
    virtual ~KelvoId() = default;

    const std::optional<std::string>& Id() const { return id; }

    template <class D>
    requires std::derived_from<D, KelvoId> && std::default_initializable<D>
    static D Create(std::optional<std::string> text) {
        D made;
        static_cast<KelvoId&>(made).id = std::move(text);
        return made;
    }
    template <class D>
    requires std::derived_from<D, KelvoId> && std::default_initializable<D>
    static D Empty() { return D(); }

    /// Absent or empty text.
    bool IsEmpty() const { return !id || id->empty(); }
    /// nullptr, or an identifier with absent or empty text.
    static bool IsNullOrEmpty(const KelvoId* identifier) {
        return identifier == nullptr || identifier->IsEmpty();
    }

    /// False for nullptr, else whether the texts are equal character by character.
    bool Equals(const KelvoId* other) const { return other != nullptr && id == other->id; }
    /// Any object: equal only to an identifier of the same kind with the same text.
    template <class U>
    requires(!std::is_pointer_v<U> &&
             !std::is_null_pointer_v<U>) bool Equals(const U& object) const {
        if constexpr (std::is_base_of_v<KelvoId, U>) {
            return id == static_cast<const KelvoId&>(object).id;
        } else {
            return false;
        }
    }
    /// Equality where either side may be nullptr: nullptr equals only nullptr.
    static bool AreEqual(const KelvoId* left, const KelvoId* right) {
        if (left == nullptr) return right == nullptr;
        return left->Equals(right);
    }
    friend bool operator==(const KelvoId& left, const KelvoId& right) {
        return left.id == right.id;
    }

    /// The text; throws std::logic_error when it is absent.
    operator const std::string&() const { return Text(); }
    const std::string& ToString() const { return Text(); }
    std::size_t GetHashCode() const { return std::hash<std::string>{}(Text()); }
    /// Negative, zero or positive as this text collates before, with or after the other's.
    int CompareTo(const KelvoId& other) const { return detail::CollateIds(Text(), other.Text()); }
    friend bool operator<(const KelvoId& left, const KelvoId& right) {
        return left.CompareTo(right) < 0;
    }

private:
    const std::string& Text() const {
        if (!id) throw std::logic_error("a KelvoId without text has no text form");
        return *id;
    }

    std::optional<std::string> id;
};

}  // namespace Kelvo::Base

/// In data an identifier is its text, or null when it has none.
template <class D>
struct engine::FieldCodec<
    D, std::enable_if_t<std::is_base_of_v<Kelvo::Base::KelvoId<typename D::KindType>, D>>>
    : engine::PlainCopy<D> {
    static void Read(const nlohmann::json& json, D& value, engine::ReadContext& context) {
        if (json.is_null()) {
            value = D::template Create<D>(std::nullopt);
            return;
        }
        if (!json.is_string()) engine::detail::Expected(json, context, "an id string or null");
        value = D::template Create<D>(json.get<std::string>());
    }
    static nlohmann::json Write(const D& value, const engine::WriteContext&) {
        return value.Id() ? nlohmann::json(*value.Id()) : nlohmann::json(nullptr);
    }
};
