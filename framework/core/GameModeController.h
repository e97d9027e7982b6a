#pragma once

#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "framework/core/GameMode.h"

namespace Kelvo::Base {

/// Owns a fixed set of game modes and switches between them. Every listed mode starts left
/// (inactive); GoTo enters the new mode before it leaves the old one.
class GameModeController : public engine::Component {
public:
    /// The modes that exist, one per concrete class.
    std::vector<engine::Ref<GameMode>> gameModeList;

    void Fields(engine::FieldVisitor& v) override;
    /// Registers the listed modes in order, each initialised and left.
    void OnCreate() override;

    template <class T>
    void GoTo() {
        GoTo(std::type_index(typeid(T)));
    }
    /// The registered mode of class T; nullptr when there is none.
    template <class T>
    T* GetGameMode() const {
        return dynamic_cast<T*>(Find(std::type_index(typeid(T))));
    }
    /// Sets `mode` to the current mode when it is a T (or derives from it), else to nullptr.
    template <class T>
    bool TryGetCurrentGameMode(T*& mode) const {
        mode = dynamic_cast<T*>(currentGameMode.Get());
        return mode != nullptr;
    }

    void GoTo(std::type_index modeClass);
    GameMode* CurrentGameMode() const { return currentGameMode.Get(); }

private:
    GameMode* Find(std::type_index modeClass) const;

    std::unordered_map<std::type_index, engine::Ref<GameMode>> gameModes;
    engine::Ref<GameMode> currentGameMode;
};

}  // namespace Kelvo::Base
