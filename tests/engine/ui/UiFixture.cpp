/*
 * Makes the click probe available to JSON templates by name.
 */
#include "tests/engine/ui/UiFixture.h"

#include "engine/data/TypeRegistry.h"

namespace engine::ui {

RB_REGISTER_COMPONENT(UiProbe, "TestUiProbe");
RB_REGISTER_METHOD(&UiProbe::Clicked, "TestUiProbe.Clicked");

}  // namespace engine::ui
