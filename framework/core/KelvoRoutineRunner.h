#pragma once

#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "framework/core/KelvoRoutine.h"
#include "framework/core/Singleton.h"

namespace Kelvo::Base::Runtime::Routines {

/// Starts routines by class and hosts them on its own object, one component per routine class,
/// made on first use and reused after.
class KelvoRoutineRunner : public Kelvo::Base::Singleton<KelvoRoutineRunner> {
public:
    template <class R, class TD = typename R::DataType>
    KelvoRoutine<TD>& StartRoutine(TD data, std::function<void()> callback = {}) {
        static_assert(std::is_base_of_v<KelvoRoutine<TD>, R>, "R must be a KelvoRoutine<TD>");
        R* routine = nullptr;
        for (R* candidate : Owner().GetAll<R>()) {
            if (typeid(*candidate) == typeid(R)) {
                routine = candidate;
                break;
            }
        }
        if (!routine) routine = &Owner().Add<R>();
        routine->Execute(std::move(data), std::move(callback));
        return *routine;
    }
};

}  // namespace Kelvo::Base::Runtime::Routines
