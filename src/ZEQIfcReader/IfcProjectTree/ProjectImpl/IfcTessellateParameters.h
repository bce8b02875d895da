#pragma once

#include <cstdint>

#include "q7g/values/StepData.h"

namespace ifcapi {

// How finely, and what, the tessellator meshes. The first five are the kernel's step data.
struct IfcTessellateParameters {
  std::uint8_t stepKind = MbStepData::kByAngle;  // The sag applies in any case.
  double sag = 0.01;
  double angle = Math::deviateSag;
  double length = 1e10;
  std::uint64_t count = 0;
  bool withEdges = true;
  bool edgesOnly = false;
  // Sets the meshes of sources far from the origin relative to a point near them, when it is not 0.
  double millimetresPerUnit = 0;
  // The use of the source lies far from the origin, so that the point is chosen by a stricter rule.
  bool isPlacedFar = false;
};

}  // namespace ifcapi
