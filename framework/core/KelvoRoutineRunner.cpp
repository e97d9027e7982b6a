/*
 * Registers the runner by name; its template code stays in the header.
 */
#include "framework/core/KelvoRoutineRunner.h"

#include "engine/data/TypeRegistry.h"

RB_REGISTER_COMPONENT(Kelvo::Base::Runtime::Routines::KelvoRoutineRunner, "KelvoRoutineRunner");
