#pragma once

#include <vector>

#include "engine/data/Asset.h"
#include "engine/scene/Object.h"

namespace Kelvo::Base {

/// A designer-made asset reachable from anywhere: the first one loaded holds the role.
class KelvoGlobal : public engine::Asset {
public:
    KelvoGlobal();
    ~KelvoGlobal() override;

    /// The holder; else the first loaded KelvoGlobal (logged when there are several), or
    /// nullptr after logging that there is none.
    static KelvoGlobal* Instance();

    /// Claims the role when nobody holds it.
    void OnLoaded() override;

private:
    static inline engine::Ref<KelvoGlobal> instance;
    static std::vector<KelvoGlobal*>& Loaded();
};

}  // namespace Kelvo::Base
