/*
 * Registers the screen list as an asset type and binds its template references to the key
 * "panels".
 */
#include "framework/ui/UiElementsCollection.h"

#include "engine/data/FieldVisitor.h"
#include "engine/data/TypeRegistry.h"

namespace Kelvo::Base {

RB_REGISTER_ASSET(Kelvo::Base::UiElementsCollection, "UiElementsCollection");

void UiElementsCollection::Fields(engine::FieldVisitor& v) {
    v.Field("panels", panels);
}

}  // namespace Kelvo::Base
