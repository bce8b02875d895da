/*
 * Converts IFC curves to kernel curves in space. `convCurve3D` enters the guard of
 * `CurveReader<3>`, which calls the choice by class, and nested curves come back through the same
 * function. Most converters just hand their entity to the shared reader. Trimmed curves have
 * stricter rules here than in the plane: a trim point must lie near the basis, and an open basis
 * must be left with a stretch of some length.
 */
#include "ZEQIfcReader/IfcReaderOS/Curves/Curves3D.h"

#include "ZEQIfcReader/IfcReaderOS/Coordinates.h"
#include "ZEQIfcReader/IfcReaderOS/Curves/CurveReader.h"
#include "ZEQKernel/Tolerances.h"
#include "ifc/classes/IfcCircle.h"
#include "ifc/classes/IfcCompositeCurve.h"
#include "ifc/classes/IfcEllipse.h"
#include "ifc/classes/IfcIndexedPolyCurve.h"
#include "ifc/classes/IfcLine.h"
#include "ifc/classes/IfcOffsetCurve3D.h"
#include "ifc/classes/IfcPolyline.h"
#include "ifc/classes/IfcRationalBSplineCurveWithKnots.h"
#include "ifc/classes/IfcReparametrisedCompositeCurveSegment.h"
#include "ifc/classes/IfcTrimmedCurve.h"

namespace ZEQ::crv3d {
namespace {

using Reader = CurveReader<3>;

// Derived spline classes are asked before their bases, as `As` would also match a rational spline
// as a plain one and its knots and weights would be lost. An offset curve of the plane is not
// among the classes and gives null.
SPtr<MbCurve3D> ConvertByClass(const IfcCurve* curve, const Conversion& conversion) {
  if (const auto* spline = As<IfcRationalBSplineCurveWithKnots>(curve))
    return convRationalBSplineCurveWithKnots(spline);
  if (const auto* spline = As<IfcBSplineCurveWithKnots>(curve)) return convBSplineCurveWithKnots(spline);
  if (const auto* spline = As<IfcBSplineCurve>(curve)) return convBSplineCurve(spline);
  if (const auto* composite = As<IfcCompositeCurve>(curve)) return convCompositeCurve(composite, conversion);
  if (const auto* indexed = As<IfcIndexedPolyCurve>(curve)) return convIndexedPolyCurve(indexed);
  if (const auto* polyline = As<IfcPolyline>(curve)) return convIfcPolyline(polyline);
  if (const auto* trimmed = As<IfcTrimmedCurve>(curve)) return convTrimmedCurve(trimmed, conversion);
  if (const auto* circle = As<IfcCircle>(curve)) return convCircle(circle);
  if (const auto* ellipse = As<IfcEllipse>(curve)) return convEllipse(ellipse);
  if (const auto* line = As<IfcLine>(curve)) return convLine(line);
  if (const auto* offset = As<IfcOffsetCurve3D>(curve)) return convOffsetCurve3D(offset, conversion);
  return nullptr;
}

// The parameter comes first, and the units converter handles it for any kind of basis. The point
// is used when there is no parameter, or when the parameter only fits it in degrees.
std::optional<double> ResolveTrim(const Trim& trim, const MbCurve3D& basis, const IfcUnitsConverter& units) {
  constexpr double kFarthestTrimPoint = 1.0;
  if (trim.parameter && !Reader::IsInDegrees(trim, basis, units)) return units.ConvertTrimParam(*trim.parameter, basis);
  if (!trim.point) return std::nullopt;
  const MbCartPoint3D point = geom::ReadPoint<3>(trim.point);
  const double t = basis.NearestParam(point);
  // The nearest place exists for any point, so the distance decides whether the point belongs to
  // the curve. One that lies 0.4 off is accepted; one 2.5 off gives nothing, and the trimmed curve
  // is then null.
  return Distance(basis.PointOn(t), point) <= kFarthestTrimPoint ? std::optional(t) : std::nullopt;
}

}  // namespace

SPtr<MbCurve3D> convCurve3D(const IfcCurve* curve, const Conversion& conversion) {
  return Reader::Guarded(curve, conversion, ConvertByClass);
}

SPtr<MbCurve3D> convRationalBSplineCurveWithKnots(const IfcRationalBSplineCurveWithKnots* curve) {
  return Reader::SplineWithKnots(*curve);
}

SPtr<MbCurve3D> convBSplineCurveWithKnots(const IfcBSplineCurveWithKnots* curve) {
  return Reader::SplineWithKnots(*curve);
}

SPtr<MbCurve3D> convBSplineCurve(const IfcBSplineCurve* curve) { return Reader::Spline(*curve); }

SPtr<MbCurve3D> convCompositeCurve(const IfcCompositeCurve* curve, const Conversion& conversion) {
  // Parents are converted through `convCurve3D`, so each is guarded and charged like a curve of
  // its own.
  return Reader::Composite(*curve, conversion, convCurve3D);
}

SPtr<MbCurve3D> getCompositeSegment3D(const IfcCompositeCurveSegment* segment, const Conversion& conversion) {
  return Reader::Segment(*segment, conversion, convCurve3D);
}

SPtr<MbCurve3D> convReparametrisedCompositeCurveSegment3D(const IfcReparametrisedCompositeCurveSegment* segment,
                                                          const Conversion& conversion) {
  // The parent must convert in space as it stands; a plane curve is not lifted on this path.
  return Reader::ReparametrisedSegment(*segment, conversion, convCurve3D);
}

SPtr<MbCurve3D> convIndexedPolyCurve(const IfcIndexedPolyCurve* curve) { return Reader::IndexedPolyCurve(*curve); }

SPtr<MbCurve3D> convIfcPolyline(const IfcPolyline* curve) { return Reader::Polyline(*curve); }

SPtr<MbCurve3D> convTrimmedCurve(const IfcTrimmedCurve* curve, const Conversion& conversion) {
  // A line needs no special case as a basis, because `convLine` leaves it unbounded here.
  const SPtr<MbCurve3D> basis = convCurve3D(curve->m_BasisCurve, conversion);
  if (!basis) return nullptr;
  const std::optional<double> t1 = ResolveTrim(Trim::Read(*curve, curve->m_Trim1), *basis, conversion.Units());
  const std::optional<double> t2 = ResolveTrim(Trim::Read(*curve, curve->m_Trim2), *basis, conversion.Units());
  if (!t1 || !t2) return nullptr;
  const int sense = curve->m_SenseAgreement.IsFalse() ? -1 : 1;
  // On an open basis the trims must run in the direction of the sense: from 5 to 2 is refused with
  // sense 1, as -3 is below the tolerance, and accepted with sense -1. A closed basis is exempt,
  // since a stretch from 350 to 10 degrees rightly passes the start.
  if (!basis->IsClosed() && (*t2 - *t1) * sense < Equal) return nullptr;
  return basis->Trimmed(*t1, *t2, sense);
}

SPtr<MbCurve3D> convCircle(const IfcCircle* curve) { return Reader::Conic(*curve, *curve->m_Radius, *curve->m_Radius); }

SPtr<MbCurve3D> convEllipse(const IfcEllipse* curve) {
  return Reader::Conic(*curve, *curve->m_SemiAxis1, *curve->m_SemiAxis2);
}

// Unlike its namesake in the plane, this gives the whole line, whatever the length of its vector.
SPtr<MbCurve3D> convLine(const IfcLine* curve) { return Reader::Line(*curve); }

SPtr<MbCurve3D> convOffsetCurve3D(const IfcOffsetCurve3D* curve, const Conversion& conversion) {
  const SPtr<MbCurve3D> basis = convCurve3D(curve->m_BasisCurve, conversion);
  // Also returns a null basis, which `Offset` must not be given.
  if (!basis || std::abs(*curve->m_Distance) < Equal) return basis;
  // The distance scales the reference direction into one vector: (0, 0, 1) and 5 give (0, 0, 5).
  // Offsets in a row can therefore be added as vectors even if their directions differ.
  return Reader::Offset(basis, geom::ReadDirection<3>(curve->m_RefDirection) * *curve->m_Distance);
}

}  // namespace ZEQ::crv3d
