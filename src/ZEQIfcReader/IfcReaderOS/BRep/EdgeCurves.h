#pragma once

#include "q7g/topology/Edge.h"

namespace ZEQ::brep {

// The edge on the part of the curve between the vertices. `sameSense`, whether it runs along the curve, counts only
// where the vertices leave that open. Null for an edge without length.
SPtr<MbCurveEdge> EdgeOnCurve(const SPtr<MbVertex>& begin, const SPtr<MbVertex>& end, const MbCurve3D& curve,
                              bool sameSense);

// Whether two uses of edges go the same way between the same vertices.
bool RunTogether(const MbOrientedEdge& first, const MbOrientedEdge& second);

}  // namespace ZEQ::brep
