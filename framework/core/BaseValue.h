#pragma once

#include <functional>
#include <utility>

#include "engine/data/Asset.h"
#include "engine/data/FieldVisitor.h"
#include "engine/events/Delegate.h"
#include "engine/events/Event.h"

namespace Kelvo::Base {

/// A shared asset holding one value that tells its listeners about every write, also of the
/// value it already holds. Listeners run at once, in the order they were added.
template <class T>
class BaseValue : public engine::Asset {
public:
    using ValueType = T;
    using Listener = engine::Delegate<void(const T&)>;

    /// What the asset holds; before any write, what its file stored.
    const T& Value() const { return value; }
    void SetValue(T v) {
        value = std::move(v);
        hasBeenSet = true;
        // Listeners get the value of this write even if one of them writes again meanwhile.
        const T written = value;
        changeEvent.Invoke(written);
    }
    /// Writes without telling anyone.
    void SetSilently(T v) {
        hasBeenSet = true;
        value = std::move(v);
    }
    /// Whether anything has written the value since the asset was loaded.
    bool HasBeenSet() const { return hasBeenSet; }

    /// Twice added, twice called.
    void AddListener(Listener call) { changeEvent.AddListener(call); }
    engine::ListenerId AddListener(std::function<void(const T&)> call) {
        return changeEvent.AddListener(std::move(call));
    }
    /// Removes one listener equal to `call` (same target and method); absent is harmless.
    void RemoveListener(Listener call) { changeEvent.RemoveListener(call); }
    void RemoveListener(engine::ListenerId id) { changeEvent.RemoveListener(id); }
    std::size_t ListenerCount() const { return changeEvent.ListenerCount(); }

    void Fields(engine::FieldVisitor& v) override {
        Asset::Fields(v);
        v.Field("value", value);
    }

protected:
    T value{};

private:
    bool hasBeenSet = false;
    engine::Event<const T&> changeEvent;
};

}  // namespace Kelvo::Base
