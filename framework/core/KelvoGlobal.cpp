/*
 * Tracks every living KelvoGlobal through its constructor and destructor, and picks one as the
 * shared instance. OnLoaded normally fills the role; Instance() falls back to the tracked list
 * when it is vacant and remembers its choice, so the search is not repeated while that holder
 * remains.
 */
#include "framework/core/KelvoGlobal.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "framework/core/Singleton.h"

namespace Kelvo::Base {

std::vector<KelvoGlobal*>& KelvoGlobal::Loaded() {
    // Built on first call, so the list exists before any constructor adds to it, whatever the
    // static initialisation order.
    static std::vector<KelvoGlobal*> loaded;
    return loaded;
}

KelvoGlobal::KelvoGlobal() {
    Loaded().push_back(this);
}

KelvoGlobal::~KelvoGlobal() {
    std::erase(Loaded(), this);
}

void KelvoGlobal::OnLoaded() {
    if (!instance) instance = this;
}

KelvoGlobal* KelvoGlobal::Instance() {
    if (instance) return instance.Get();
    const std::vector<KelvoGlobal*>& found = Loaded();
    if (found.empty()) {
        detail::LogNoInstance();
        return nullptr;
    }
    if (found.size() > 1) {
        std::vector<std::string> names;
        for (const KelvoGlobal* global : found) {
            names.push_back(global->AssetPath().empty() ? global->Name() : global->AssetPath());
        }
        detail::LogSeveralInstances(names);
    }
    // Assets live outside every scene, so there is nothing to keep through a scene load.
    instance = found.front();
    return found.front();
}

RB_REGISTER_ASSET(Kelvo::Base::KelvoGlobal, "KelvoGlobal");

}  // namespace Kelvo::Base
