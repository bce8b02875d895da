#pragma once

#include "ifc/Arena.h"
#include "ifc/EntityIndex.h"
#include "ifc/ErrorLog.h"
#include "ifc/Model.h"

namespace ifc {

// Takes parsed entities in the order of the file, turns their references into pointers and fills the inverse
// attributes. Placeholders are dropped, and of several entities with one id all but the first.
EntityIndex Link(BulkVector<const BuildingEntity*> entities, SchemaVersion version, Arena& arena, ErrorLog& errors);

}  // namespace ifc
