#pragma once

#include "q7g/curves/Knots.h"
#include "q7g/exchange/StepFile.h"

namespace q7g::step {

// The knots of a spline curve, and of one direction of a spline surface, whether they are listed or implied.
MbKnots KnotsOfCurve(const Entity& curve, size_t pointCount);
MbKnots KnotsOfSurface(const Entity& surface, int axis, size_t pointCount);

// The numbers of a list, or of a list of lists row after row.
std::vector<double> NumbersOf(const Value& list);

}  // namespace q7g::step
