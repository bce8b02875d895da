/*
 * Converts IFC curves to kernel curves in the plane, and turns them into outlines and closed
 * boundaries. `convCurve2D` is the way in: it enters the guard of `CurveReader<2>`, picks a
 * converter by class, and is itself handed to the reader as the dispatcher for nested curves.
 * Trims are resolved on the converted basis, because what a parameter means depends on the kind of
 * kernel curve. The contour functions work on the finished curve, closing gaps before they test or
 * force closure.
 */
#include "ZEQIfcReader/IfcReaderOS/Curves/Curves2D.h"

#include "ZEQIfcReader/IfcReaderOS/Coordinates.h"
#include "ZEQIfcReader/IfcReaderOS/Curves/CurveReader.h"
#include "ZEQKernel/Tolerances.h"
#include "ifc/classes/IfcCircle.h"
#include "ifc/classes/IfcCompositeCurve.h"
#include "ifc/classes/IfcEllipse.h"
#include "ifc/classes/IfcIndexedPolyCurve.h"
#include "ifc/classes/IfcLine.h"
#include "ifc/classes/IfcOffsetCurve2D.h"
#include "ifc/classes/IfcPolyline.h"
#include "ifc/classes/IfcRationalBSplineCurveWithKnots.h"
#include "ifc/classes/IfcReparametrisedCompositeCurveSegment.h"
#include "ifc/classes/IfcTrimmedCurve.h"
#include "q7g/curves/PlaneCurves.h"

namespace ZEQ::crv2d {
namespace {

using Reader = CurveReader<2>;

// The order matters for the splines: a rational spline with knots is also a spline with knots, and
// that is also a plain spline, so the most derived class is asked first. With the plain one first,
// the knots in the file would never be read. A class that is not listed gives null.
SPtr<MbCurve> ConvertByClass(const IfcCurve* curve, const Conversion& conversion) {
  if (const auto* spline = As<IfcRationalBSplineCurveWithKnots>(curve))
    return convRationalBSplineCurveWithKnots(spline);
  if (const auto* spline = As<IfcBSplineCurveWithKnots>(curve)) return convBSplineCurveWithKnots(spline);
  if (const auto* spline = As<IfcBSplineCurve>(curve)) return convBSplineCurve(spline);
  if (const auto* composite = As<IfcCompositeCurve>(curve)) return convCompositeCurve(composite, conversion);
  if (const auto* indexed = As<IfcIndexedPolyCurve>(curve)) return convIndexedPolyCurve(indexed);
  if (const auto* polyline = As<IfcPolyline>(curve)) return convPolyline(polyline);
  if (const auto* trimmed = As<IfcTrimmedCurve>(curve)) return convTrimmedCurve(trimmed, conversion);
  if (const auto* circle = As<IfcCircle>(curve)) return convCircle(circle);
  if (const auto* ellipse = As<IfcEllipse>(curve)) return convEllipse(ellipse);
  if (const auto* line = As<IfcLine>(curve)) return convLine(line);
  if (const auto* offset = As<IfcOffsetCurve2D>(curve)) return convOffsetCurve2D(offset, conversion);
  return nullptr;
}

// As the basis of another curve a line is unbounded, whatever the length of its vector.
SPtr<MbCurve> ConvertBasis(const IfcCurve* basis, const Conversion& conversion) {
  const auto* line = As<IfcLine>(basis);
  // `convLine` would cut a line with a vector of length 5 to a segment of that length, and an
  // offset of it would then end there too.
  return line ? Reader::Line(*line) : convCurve2D(basis, conversion);
}

// Gives the kernel's parameter for one end of a trim, or nothing when that end has neither
// parameter nor point.
std::optional<double> ResolveTrim(const Trim& trim, const MbCurve& basis, const IfcUnitsConverter& units) {
  if (!trim.parameter || Reader::IsInDegrees(trim, basis, units)) {
    // If the parameter turns out to be in degrees there is a point as well, and the point is used
    // instead of a converted angle. The nearest place on the curve counts, however far away the
    // point is.
    return trim.point ? std::optional(basis.NearestParam(geom::ReadPoint<2>(trim.point))) : std::nullopt;
  }
  if (basis.IsA() == MbeCurveType::Arc) return units.GetAngle(*trim.parameter);
  // The kernel counts the parameters of trimmed lines, alone or in a contour, otherwise than the file.
  const bool isRescaled = basis.IsA() == MbeCurveType::LineSegment || basis.IsA() == MbeCurveType::Contour;
  // The units converter takes a curve in space, so the plane curve is lifted for that call only.
  // If the lift fails, or the basis is of another kind such as an unbounded line or a spline, the
  // parameter is used as it stands.
  const SPtr<MbCurve3D> lifted = isRescaled ? Lift(basis, MbPlacement3D::global) : nullptr;
  return lifted ? units.ConvertTrimParam(*trim.parameter, *lifted) : trim.parameter;
}

// A curve that is not a contour is wrapped as the only segment of a new one. A null curve gives
// null.
SPtr<MbContour> OutlineOf(const SPtr<MbCurve>& curve) {
  if (!curve) return nullptr;
  auto contour = curve->As<MbContour>() ? StaticCast<MbContour>(curve) : MakeSPtr<MbContour>(curve);
  RemoveContourGaps(*contour, kContourTolerance);
  // Comes after the gaps are removed, since that can move the ends that are compared here.
  contour->CheckClosed(kContourTolerance);
  return contour;
}

}  // namespace

SPtr<MbCurve> convCurve2D(const IfcCurve* curve, const Conversion& conversion) {
  return Reader::Guarded(curve, conversion, ConvertByClass);
}

SPtr<MbContour> convContour2D(const IfcCurve* curve, const Conversion& conversion) {
  return OutlineOf(convCurve2D(curve, conversion));
}

SPtr<MbContour> convClosedContour2D(const IfcCurve* curve, const Conversion& conversion) {
  // Here a curve in space is accepted and flattened, which `convContour2D` does not do.
  SPtr<MbContour> contour = OutlineOf(Reader::OfAnyDimension(curve, conversion, convCurve2D));
  // A composite whose segments all failed arrives as an empty contour and has no ends to join.
  if (!contour || contour->IsEmpty()) return nullptr;
  CloseContour(*contour);
  return contour;
}

SPtr<MbCurve> convRationalBSplineCurveWithKnots(const IfcRationalBSplineCurveWithKnots* curve) {
  return Reader::SplineWithKnots(*curve);
}

SPtr<MbCurve> convBSplineCurveWithKnots(const IfcBSplineCurveWithKnots* curve) {
  return Reader::SplineWithKnots(*curve);
}

SPtr<MbCurve> convBSplineCurve(const IfcBSplineCurve* curve) { return Reader::Spline(*curve); }

SPtr<MbCurve> convCompositeCurve(const IfcCompositeCurve* curve, const Conversion& conversion) {
  // Passing `convCurve2D` sends each parent through the guard again, so nested curves are charged
  // as well.
  return Reader::Composite(*curve, conversion, convCurve2D);
}

SPtr<MbCurve> getCompositeSegment2D(const IfcCompositeCurveSegment* segment, const Conversion& conversion) {
  return Reader::Segment(*segment, conversion, convCurve2D);
}

SPtr<MbCurve> convReparametrisedCompositeCurveSegment2D(const IfcReparametrisedCompositeCurveSegment* segment,
                                                        const Conversion& conversion) {
  return Reader::ReparametrisedSegment(*segment, conversion, convCurve2D);
}

SPtr<MbCurve> convIndexedPolyCurve(const IfcIndexedPolyCurve* curve) { return Reader::IndexedPolyCurve(*curve); }

SPtr<MbCurve> convPolyline(const IfcPolyline* curve) { return Reader::Polyline(*curve); }

// Both ends must resolve, or the whole curve is null. The sense is reversed only when the file
// says false outright; an unknown value counts as forward.
SPtr<MbCurve> convTrimmedCurve(const IfcTrimmedCurve* curve, const Conversion& conversion) {
  const SPtr<MbCurve> basis = ConvertBasis(curve->m_BasisCurve, conversion);
  if (!basis) return nullptr;
  const std::optional<double> t1 = ResolveTrim(Trim::Read(*curve, curve->m_Trim1), *basis, conversion.Units());
  const std::optional<double> t2 = ResolveTrim(Trim::Read(*curve, curve->m_Trim2), *basis, conversion.Units());
  return t1 && t2 ? basis->Trimmed(*t1, *t2, curve->m_SenseAgreement.IsFalse() ? -1 : 1) : nullptr;
}

SPtr<MbCurve> convCircle(const IfcCircle* curve) { return Reader::Conic(*curve, *curve->m_Radius, *curve->m_Radius); }

SPtr<MbCurve> convEllipse(const IfcEllipse* curve) {
  return Reader::Conic(*curve, *curve->m_SemiAxis1, *curve->m_SemiAxis2);
}

// A vector of length 1 leaves the line unbounded. With a length of 5, parameters 0 to 1 span the
// vector, so the trim gives a segment 5 long. The tolerance absorbs the rounding of a normalised
// direction.
SPtr<MbCurve> convLine(const IfcLine* curve) {
  constexpr double kUnitTolerance = 1e-6;
  const SPtr<MbCurve> line = Reader::Line(*curve);
  return line && std::abs(line->FirstDer(0).Length() - 1) > kUnitTolerance ? line->Trimmed(0, 1) : line;
}

SPtr<MbCurve> convOffsetCurve2D(const IfcOffsetCurve2D* curve, const Conversion& conversion) {
  const SPtr<MbCurve> basis = ConvertBasis(curve->m_BasisCurve, conversion);
  // A distance of practically zero gives back the basis itself rather than an offset curve around
  // it. A null basis is returned the same way, before `Offset` can dereference it.
  return !basis || std::abs(*curve->m_Distance) < Equal ? basis : Reader::Offset(basis, *curve->m_Distance);
}

}  // namespace ZEQ::crv2d
