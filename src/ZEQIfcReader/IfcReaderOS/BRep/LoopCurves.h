#pragma once

#include <span>
#include <vector>

#include "q7g/curves/Curve.h"
#include "q7g/surfaces/Surface.h"
#include "q7g/topology/Face.h"

namespace ZEQ::brep {

// The edges of a loop in the parameter plane of a surface, each in the direction in which the loop runs along it.
using LoopCurves = std::vector<SPtr<MbCurve>>;

// The ends lie within 0.01 of each other, and the lengths differ by less than a hundredth of the first.
bool IsSimilarCurves(const MbCurve3D& first, const MbCurve3D& second);
bool IsSimilarCurves(const MbCurve& first, const MbCurve& second);

// Coarse polylines. Each crosses seams without a jump, but may lie in another period than its neighbours.
LoopCurves GetLoopCurves(const MbLoop& loop, const MbSurface& surface);

// Shifts curves by whole periods until each starts where the one before it ends, as far as poles allow.
void FixFaceLoopParamCurves(LoopCurves& loop, const MbSurface& surface);
// Walks from the curve at `start`, which stays, forwards for a `step` of 1 and backwards for -1, once around or up to
// a pole. `counter` grows by the curves reached. True when one was shifted.
bool FixFaceLoopParamCurves_dir(LoopCurves& loop, const MbSurface& surface, size_t start, int step, size_t& counter);

// 1 when each curve starts where the one before it ends, -1 when each ends where the one before it starts, else 0.
int isTowardOfPolygon(std::span<const SPtr<MbCurve>> curves);
// The corners along the curves in the order in which they chain, without a repeated closing point.
std::vector<MbCartPoint> calculatePolygon(std::span<const SPtr<MbCurve>> curves, double sag);

}  // namespace ZEQ::brep
