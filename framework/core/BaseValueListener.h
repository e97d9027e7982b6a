#pragma once

#include <string>

#include "engine/core/Log.h"
#include "engine/data/FieldVisitor.h"
#include "engine/events/Delegate.h"
#include "engine/events/Event.h"
#include "engine/scene/Component.h"

namespace Kelvo::Base {

/// Forwards every write of a value asset to the callbacks bound to `onValueChanged`, while the
/// component is enabled. It reacts to writes only: enabling it does not replay the value.
template <class T, class V>
class BaseValueListener : public engine::Component {
public:
    engine::Ref<V> value;
    engine::Event<const T&> onValueChanged;

    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v.Field("value", value);
        v.Field("onValueChanged", onValueChanged);
    }

    void OnEnable() override {
        if (V* asset = value.Get()) asset->AddListener(Forwarder());
    }
    void OnDisable() override {
        if (V* asset = value.Get()) asset->RemoveListener(Forwarder());
    }

    void OnValueChanged(const T& v) { onValueChanged.Invoke(v); }

    /// The asset's value; with no asset set, a default value after logging the fault.
    T CurrentValue() const {
        if (const V* asset = value.Get()) return asset->Value();
        engine::Log::Error("'" + Owner().Name() + "' has no value asset to read");
        return T{};
    }

private:
    typename V::Listener Forwarder() {
        return V::Listener::template Bind<&BaseValueListener::OnValueChanged>(this);
    }
};

}  // namespace Kelvo::Base
