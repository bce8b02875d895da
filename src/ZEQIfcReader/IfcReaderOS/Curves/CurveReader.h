#pragma once

#include <optional>

#include "ZEQIfcReader/IfcReaderOS/Conversion.h"
#include "ifc/Forward.h"
#include "q7g/curves/Contour.h"
#include "q7g/curves/Knots.h"

namespace ZEQ {

// The knots of a spline as the file lists them. Nothing when they would be more than a spline of so many control
// points can have, or the degree is out of bounds.
std::optional<MbKnots> ReadKnots(ifc::Integer degree, ifc::List<int> multiplicities, ifc::List<double> values,
                                 size_t pointCount);

// One end of a trimmed curve: by its parameter, or else by its point, or by nothing.
struct Trim {
  std::optional<double> parameter;
  const IfcCartesianPoint* point = nullptr;

  static Trim Read(const IfcTrimmedCurve& curve, ifc::List<const BuildingObject*> selects);
};

// What the converters of curves in the plane and in space share.
template <int Dim>
struct CurveReader {
  using Curve = MbCurveT<Dim>;
  using Ptr = SPtr<Curve>;
  // The dispatcher through which the curves that a curve is built on are converted.
  using Dispatch = Ptr (*)(const IfcCurve*, const Conversion&);

  static Ptr Line(const IfcLine& line);
  static Ptr Polyline(const IfcPolyline& polyline);
  static Ptr IndexedPolyCurve(const IfcIndexedPolyCurve& curve);
  // A full circle or ellipse.
  static Ptr Conic(const IfcConic& conic, double a, double b);
  static Ptr Spline(const IfcBSplineCurve& spline);
  static Ptr SplineWithKnots(const IfcBSplineCurveWithKnots& spline);
  static Ptr Composite(const IfcCompositeCurve& composite, const Conversion& conversion, Dispatch dispatch);
  static Ptr Segment(const IfcCompositeCurveSegment& segment, const Conversion& conversion, Dispatch dispatch);
  static Ptr ReparametrisedSegment(const IfcReparametrisedCompositeCurveSegment& segment, const Conversion& conversion,
                                   Dispatch dispatch);
  // The curve that a segment runs along, null for one that cannot be a parent; and the segment along it.
  static Ptr ParentOf(const IfcCompositeCurveSegment& segment, const Conversion& conversion, Dispatch dispatch);
  static Ptr Along(const IfcCompositeCurveSegment& segment, Ptr parent);
  // The offset is a distance in the plane and a vector in space. Two offsets in a row become one.
  static Ptr Offset(const Ptr& basis, std::conditional_t<Dim == 2, double, MbVector3D> offset);
  // What `dispatch` gives, or else the curve of the other dimension, taken to lie in the XY plane. Exporters mix them.
  static Ptr OfAnyDimension(const IfcCurve* curve, const Conversion& conversion, Dispatch dispatch);
  // Whether a trim's parameter on a conic meets the trim's point only if it is in degrees, whatever the model's unit.
  static bool IsInDegrees(const Trim& trim, const Curve& basis, const IfcUnitsConverter& units);
  // Converts the curve inside the conversion's guard, and charges its size.
  static Ptr Guarded(const IfcCurve* curve, const Conversion& conversion, Dispatch convert);
};

extern template struct CurveReader<2>;
extern template struct CurveReader<3>;

}  // namespace ZEQ
