#pragma once

#include "ifc/Forward.h"

namespace ZEQ::surf {

// 2 for a curve in a plane and 3 for one in space, judged by its class and first coordinates; 0 when neither tells.
unsigned getIfcCurveDim(const IfcCurve* curve);

}  // namespace ZEQ::surf
