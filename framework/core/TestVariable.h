#pragma once

#include "engine/data/FieldVisitor.h"

namespace Kelvo::Base {

/// A developer setting kept in data beside the real one: a value and whether to use it. Play
/// never applies it.
template <class T>
struct TestVariable {
    bool use = false;
    T value{};

    /// Leaves `val` as it is: the setting does not reach play.
    void GetTestValue(T& val) const { (void)val; }

    void Fields(engine::FieldVisitor& v) {
        v.Field("use", use);
        v.Field("value", value);
    }
};

}  // namespace Kelvo::Base
