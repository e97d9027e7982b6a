/*
 * Ties the record's two fields to their stored keys.
 */
#include "game/flow/SaveData100.h"

#include "engine/data/FieldVisitor.h"

void SaveData100::Fields(engine::FieldVisitor& v) {
    v.Field("level", level);
    v.Field("coins", coins);
}
