/*
 * Shows and hides a screen through its owner's active flag alone.
 */
#include "framework/ui/BasePanel.h"

namespace Kelvo::Base {

void BasePanel::Show() {
    Owner().SetActive(true);
}

void BasePanel::Hide() {
    Owner().SetActive(false);
}

}  // namespace Kelvo::Base
