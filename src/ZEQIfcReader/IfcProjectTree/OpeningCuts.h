#pragma once

#include <vector>

#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"

namespace ifcapi {

// What the openings leave of the solid, in its own coordinates; null for nothing.
//
// Exporters round their coordinates, so an opening can stop a hair short of a face or of its neighbour, and leave a
// film that hides it. Only where that happens are the openings cut a hair larger, and never in a solid
// that is thin itself or keeps a thin flat wall.
SPtr<MbSolid> CutOpenings(const ZEQ::TransformedSolid& solid, const std::vector<ZEQ::TransformedSolid>& openings,
                          double millimetresPerUnit);

}  // namespace ifcapi
