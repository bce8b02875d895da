#pragma once

#include <vector>

#include "q7g/model/Solid.h"

// The parts of a solid are its sets of faces that hang together by edges. A void belongs to the body around it.

bool IsMultiSolid(const MbSolid& solid);

// Leaves one part in the solid, appends the others as new solids with its attributes, and returns their number.
// With `sort` they come by descending size, and the largest stays. Parts that share a vertex cannot be separated.
// Every shell keeps the closed flag of the whole, and a body that was inside out is turned.
size_t DetachParts(MbSolid& solid, std::vector<SPtr<MbSolid>>& parts, bool sort, const MbSNameMaker& names);
