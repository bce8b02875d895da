#pragma once

#include "q7g/construction/Construction.h"

// As `RevolutionSolid`, but the axis may run through the section. The parts on its two sides then turn separately, and
// the result is their union.
MbResultType FreeRevolutionSolid(const MbSweptData& section, const MbAxis3D& axis, const RevolutionValues& values,
                                 const MbSNameMaker& names, SPtr<MbSolid>& result);
