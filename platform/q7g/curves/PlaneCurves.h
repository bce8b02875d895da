#pragma once

#include <optional>
#include <span>

#include "q7g/curves/Contour.h"
#include "q7g/values/Placement.h"

// The curve in the XY plane of the placement: of the same kind and with the same parameters.
SPtr<MbCurve3D> Lift(const MbCurve& curve, const MbPlacement3D& placement);

// The local X and Y of a space curve, with the same parameters. Curves other than lines, arcs and splines are
// approximated by splines; null where that fails.
SPtr<MbCurve> Flatten(const MbCurve3D& curve, const MbPlacement3D& placement);

// Positive when the curve runs counter-clockwise. An open curve counts as closed by its chord.
double SignedArea(const MbCurve& curve);

// Where the line through `a1` and `a2` meets the one through `b1` and `b2`; nothing for parallel lines.
std::optional<MbCartPoint> LineLine(const MbCartPoint& a1, const MbCartPoint& a2, const MbCartPoint& b1,
                                    const MbCartPoint& b2);

// Closes the gaps of up to `tolerance` between consecutive segments, and between the last and the first, by moving
// the end of a segment.
void RemoveContourGaps(MbContour& contour, double tolerance);

// Closes every gap, that between the ends too: slight ones by moving an end, others with a line segment.
// Segments that run the wrong way are turned first.
void CloseContour(MbContour& contour);

// The closed outline through the corners, each rounded by its radius. A corner stays sharp when its radius is not
// positive or does not fit; the corners are served from the first, then from the last backwards.
SPtr<MbContour> FilletedPolygon(std::span<const MbCartPoint> corners, std::span<const double> radii);

// The outline of a wall along a curve, `left` and `right` thick on its two sides, with mitred corners: one closed
// contour for an open curve, the outer and the inner one for a closed curve. None for a curve without length.
std::vector<SPtr<MbContour>> ThickenedOutline(const MbCurve& curve, double left, double right);
