/*
 * Creates the single bus on first use, so Bus() can dereference the pointer without a null check.
 */
#include "framework/core/CentralBus.h"

namespace Kelvo::Events {

engine::EventBus* CentralBus::eventBus = nullptr;

void CentralBus::InitOnLoad() {
    if (eventBus == nullptr) eventBus = new engine::EventBus();
}

engine::EventBus& CentralBus::Bus() {
    InitOnLoad();
    return *eventBus;
}

}  // namespace Kelvo::Events
