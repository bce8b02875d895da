/*
 * Converts IFC surfaces to kernel surfaces through one dispatcher, `convSurface`, which picks a
 * converter by class. Bounded and trimmed surfaces call the dispatcher again for their basis and
 * then add limits in its parameters. Swept surfaces share `ConvertSweptCurve`, which reads the
 * profile in local coordinates; each sweep then decides whether the position still has to be
 * applied. `ParameterScale` links the file's parameters to the kernel's, both for the trims here
 * and for curves that are laid on a surface later.
 */
#include "ZEQIfcReader/IfcReaderOS/Profiles/Surfaces.h"

#include "ZEQIfcReader/IfcReaderOS/Coordinates.h"
#include "ZEQIfcReader/IfcReaderOS/Curves/CurveDimension.h"
#include "ZEQIfcReader/IfcReaderOS/Curves/CurveReader.h"
#include "ZEQIfcReader/IfcReaderOS/Curves/Curves2D.h"
#include "ZEQIfcReader/IfcReaderOS/Curves/Curves3D.h"
#include "ZEQIfcReader/IfcReaderOS/Profiles/Profiles.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"
#include "ifc/classes/IfcArbitraryClosedProfileDef.h"
#include "ifc/classes/IfcArbitraryOpenProfileDef.h"
#include "ifc/classes/IfcBoundedCurve.h"
#include "ifc/classes/IfcCurveBoundedPlane.h"
#include "ifc/classes/IfcCylindricalSurface.h"
#include "ifc/classes/IfcPlane.h"
#include "ifc/classes/IfcRationalBSplineSurfaceWithKnots.h"
#include "ifc/classes/IfcRectangularTrimmedSurface.h"
#include "ifc/classes/IfcSphericalSurface.h"
#include "ifc/classes/IfcSurfaceOfLinearExtrusion.h"
#include "ifc/classes/IfcSurfaceOfRevolution.h"
#include "ifc/classes/IfcToroidalSurface.h"
#include "q7g/curves/PlaneCurves.h"
#include "q7g/surfaces/CurveBoundedSurface.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/surfaces/SplineSurface.h"
#include "q7g/surfaces/SweptSurfaces.h"

namespace ZEQ::surf {
namespace {

// A surface needs a position, and a curved one also radii above zero. A cylinder of radius 0 fails
// its own test, matches none of the later classes and ends at the null below.
SPtr<MbSurface> ConvertElementary(const IfcElementarySurface* surface) {
  if (!surface->m_Position) return nullptr;
  const MbPlacement3D placement = geom::convPlacement3D(surface->m_Position);
  if (Is<IfcPlane>(surface)) return MakeSPtr<MbPlane>(placement);
  if (const auto* cylinder = As<IfcCylindricalSurface>(surface); cylinder && *cylinder->m_Radius > 0) {
    return MakeSPtr<MbCylinderSurface>(placement, *cylinder->m_Radius);
  }
  if (const auto* sphere = As<IfcSphericalSurface>(surface); sphere && *sphere->m_Radius > 0) {
    return MakeSPtr<MbSphereSurface>(placement, *sphere->m_Radius);
  }
  if (const auto* torus = As<IfcToroidalSurface>(surface);
      torus && *torus->m_MajorRadius > 0 && *torus->m_MinorRadius > 0) {
    return MakeSPtr<MbTorusSurface>(placement, *torus->m_MajorRadius, *torus->m_MinorRadius);
  }
  return nullptr;
}

// `As` also accepts derived classes, so the order matters: the rational spline comes before the
// one with knots, and that one before the plain spline. Tested the other way round, a rational
// surface would lose its weights and its knots.
SPtr<MbSurface> ConvertByClass(const IfcSurface* surface, const Conversion& conversion) {
  if (const auto* spline = As<IfcRationalBSplineSurfaceWithKnots>(surface)) {
    return convRationalBSplineSurfaceWithKnots(spline);
  }
  if (const auto* spline = As<IfcBSplineSurfaceWithKnots>(surface)) return convBSplineSurfaceWithKnots(spline);
  if (const auto* spline = As<IfcBSplineSurface>(surface)) return convBSplineSurface(spline);
  if (const auto* bounded = As<IfcCurveBoundedPlane>(surface)) return convCurveBoundedPlane(bounded, conversion);
  if (const auto* trimmed = As<IfcRectangularTrimmedSurface>(surface)) {
    return convRectangularTrimmedSurface(trimmed, conversion);
  }
  if (const auto* elementary = As<IfcElementarySurface>(surface)) return ConvertElementary(elementary);
  if (const auto* swept = As<IfcSurfaceOfLinearExtrusion>(surface))
    return convSurfaceOfLinearExtrusion(swept, conversion);
  if (const auto* swept = As<IfcSurfaceOfRevolution>(surface)) return convSurfaceOfRevolution(swept, conversion);
  return nullptr;
}

// Row by row; nothing unless all rows are equally long.
template <class Item, class Read>
auto ReadGrid(ifc::List<ifc::List<Item>> rows, const Read& read) {
  std::vector<decltype(read(Item()))> grid;
  for (const ifc::List<Item>& row : rows) {
    // Rows of 3, 3 and 2 items give an empty grid, not eight items. With equal rows, the item in
    // row r and column c ends up at r * columns + c.
    if (row.size() != rows.front().size()) return decltype(grid)();
    for (const Item& item : row) grid.push_back(read(item));
  }
  return grid;
}

// Rows of control points run along u and columns along v, so the u knots are matched with the
// number of rows. Empty weights stand for a surface that is not rational.
SPtr<MbSurface> SplineWithKnots(const IfcBSplineSurfaceWithKnots& spline, std::vector<double> weights) {
  const size_t rows = spline.m_ControlPointsList.size();
  const size_t columns = spline.m_ControlPointsList.front().size();
  std::optional<MbKnots> u = ReadKnots(spline.m_UDegree, spline.m_UMultiplicities, spline.m_UKnots, rows);
  std::optional<MbKnots> v = ReadKnots(spline.m_VDegree, spline.m_VMultiplicities, spline.m_VKnots, columns);
  if (!u || !v || !u->IsValidFor(rows)) return nullptr;
  return MbSplineSurface::Create(std::move(*u), std::move(*v), ReadGrid(spline.m_ControlPointsList, geom::ReadPoint<3>),
                                 std::move(weights));
}

// Such a curve is treated apart throughout: it is read as a space curve, a revolution of it is not
// moved by the position, and as a sweep reference it takes its vector unscaled by the depth.
bool HasOpenSpaceCurve(const IfcSweptSurface& surface) {
  const auto* open = As<IfcArbitraryOpenProfileDef>(surface.m_SweptCurve);
  return open && getIfcCurveDim(open->m_Curve) == 3;
}

// In the surface's own coordinates. A profile of one segment gives that segment, with its parameters.
SPtr<MbCurve3D> ConvertSweptCurve(const IfcSweptSurface& surface, const Conversion& conversion) {
  if (!surface.m_SweptCurve || surface.m_SweptCurve->m_ProfileType == IfcProfileTypeEnum::AREA) return nullptr;
  // Exporters also put open curves, and curves in space, into closed profiles.
  const auto* closed = As<IfcArbitraryClosedProfileDef>(surface.m_SweptCurve);
  SPtr<MbCurve3D> curve;
  // Space curves have to be picked out first, since the branches after them read the profile as
  // plane geometry.
  if (HasOpenSpaceCurve(surface)) {
    curve = crv3d::convCurve3D(As<IfcArbitraryOpenProfileDef>(surface.m_SweptCurve)->m_Curve, conversion);
  } else if (closed && getIfcCurveDim(closed->m_OuterCurve) == 3) {
    curve = crv3d::convCurve3D(closed->m_OuterCurve, conversion);
  } else if (closed) {
    // `convContour2D` is used here, not `convClosedContour2D`, because the outline of a closed
    // profile may turn out to be open.
    const SPtr<MbContour> contour = crv2d::convContour2D(closed->m_OuterCurve, conversion);
    if (contour) curve = Lift(*contour, MbPlacement3D::global);
  } else if (const prof::Section section =
                 prof::convProfileLines(surface.m_SweptCurve, conversion, MbPlacement3D::global)) {
    // Only the first curve of the section is swept; further ones are ignored.
    curve = section->GetCurve3D(0);
  }
  if (!curve || !(curve->GetSpan() > 0)) return nullptr;
  const auto* contour = curve->As<MbContour3D>();
  // `ParameterScale` looks at the curve's type. A lone arc left inside its contour would be
  // neither `Arc` nor `LineSegment`, and its angles would go unconverted.
  return contour && contour->GetSegmentsCount() == 1 ? contour->GetSegments().front() : curve;
}

// Null passes through, so callers need not test the curve or the vector themselves.
SPtr<MbSurface> Extruded(const SPtr<MbCurve3D>& curve, const MbVector3D& vector) {
  return curve && vector.Length() > 0 ? MakeSPtr<MbExtrusionSurface>(curve, vector) : nullptr;
}

// A closed profile lies in the XY plane of the position. Exporters that put a curve outside that plane into one give
// it, and the direction, in the surrounding coordinates.
bool IsPlacedAlready(const IfcSweptSurface& surface, const MbCurve3D& curve) {
  // An unbounded curve has no box to measure, so it counts as not yet placed.
  if (!Is<IfcArbitraryClosedProfileDef>(surface.m_SweptCurve) || !curve.IsBounded()) return false;
  const MbCube box = curve.GetBox();
  // The greatest distance from the plane z = 0 on either side: a box from z = -3 to z = 1 gives
  // max(1, 3) = 3.
  return std::max(box.pmax.z, -box.pmin.z) > Math::metricNear;
}

// The position turns the direction, and the depth gives the length. If the position's z axis
// points along the surrounding x axis, the direction (0, 0, 1) with depth 3 becomes (3, 0, 0).
MbVector3D ExtrusionVector(const IfcSurfaceOfLinearExtrusion& surface) {
  const MbVector3D direction = geom::ReadDirection<3>(surface.m_ExtrudedDirection);
  return geom::convPlacement3D(surface.m_Position).GetVectorFrom(direction) * *surface.m_Depth;
}

// From the IFC parameter of a swept curve, an angle on a conic and a length on a line segment, to the kernel's.
double ParameterScale(const MbCurve3D& curve, const IfcUnitsConverter& units) {
  if (curve.IsA() == MbeCurveType::Arc) return units.GetAngle(1);
  // A segment runs from 0 to 1 in the kernel: on one of length 4, the file's parameter 2 becomes 2
  // * 1/4 = 0.5.
  return curve.IsA() == MbeCurveType::LineSegment ? 1 / curve.GetMetricLength() : 1;
}

// In a closed direction the range runs on from `from`, over the seam if need be, and once around at most.
std::pair<double, double> RangeOf(double from, double to, bool sense, double period) {
  // Swapping the ends in a closed direction selects the other part of the circle. With a period of
  // 360, the ends 10 and 350 give 10 to 350, but against the sense 350 to 370.
  if (!sense) std::swap(from, to);
  // A direction that is not closed has a single range between two ends, so the sense makes no
  // difference.
  if (period == 0) return {std::min(from, to), std::max(from, to)};
  // Lifts the end by whole periods until it lies beyond the start. With a period of 360, from 350
  // to 10 adds floor(340 / 360) + 1 = 1 period and ends at 370. Equal ends also gain one period
  // and give the full turn.
  if (to <= from) to += period * (std::floor((from - to) / period) + 1);
  return {from, std::min(to, from + period)};
}

}  // namespace

// The converters get the conversion that `Enter` hands in, and must pass that one on when they
// convert a basis surface or a curve.
SPtr<MbSurface> convSurface(const IfcSurface* surface, const Conversion& conversion) {
  return conversion.Enter(surface, [surface](const Conversion& inner) { return ConvertByClass(surface, inner); });
}

SPtr<MbSurface> convRationalBSplineSurfaceWithKnots(const IfcRationalBSplineSurfaceWithKnots* surface) {
  std::vector<double> weights = ReadGrid(surface->m_WeightsData, [](double weight) { return weight; });
  // Uneven rows of weights come back empty. Passed on, they would be taken for a surface without
  // weights and change its shape unnoticed.
  return weights.empty() ? nullptr : SplineWithKnots(*surface, std::move(weights));
}

SPtr<MbSurface> convBSplineSurfaceWithKnots(const IfcBSplineSurfaceWithKnots* surface) {
  return SplineWithKnots(*surface, {});
}

SPtr<MbSurface> convBSplineSurface(const IfcBSplineSurface* surface) {
  // A degree must be at least 1 and lower than the number of points along its direction: degree 3
  // fits 4 points but not 3.
  const auto uniformKnots = [](ifc::Integer degree, size_t count) {
    const bool fits = *degree > 0 && static_cast<size_t>(*degree) < count;
    return fits ? MbKnots::Uniform(*degree, count) : MbKnots();
  };
  return MbSplineSurface::Create(uniformKnots(surface->m_UDegree, surface->m_ControlPointsList.size()),
                                 uniformKnots(surface->m_VDegree, surface->m_ControlPointsList.front().size()),
                                 ReadGrid(surface->m_ControlPointsList, geom::ReadPoint<3>));
}

SPtr<MbSurface> convCurveBoundedPlane(const IfcCurveBoundedPlane* surface, const Conversion& conversion) {
  const SPtr<MbSurface> basis = convSurface(surface->m_BasisSurface, conversion);
  // The outer boundary takes the first place even when it is null, and is tested there, so a hole
  // can never move up into it. The contours stay unscaled because `ParameterScale` changes nothing
  // on a plane.
  std::vector<SPtr<MbContour>> contours{crv2d::convClosedContour2D(surface->m_OuterBoundary, conversion)};
  if (!basis || !contours.front()) return nullptr;
  for (const IfcCurve* boundary : surface->m_InnerBoundaries) {
    if (SPtr<MbContour> hole = crv2d::convClosedContour2D(boundary, conversion)) contours.push_back(std::move(hole));
  }
  return MakeSPtr<MbCurveBoundedSurface>(basis, std::move(contours));
}

SPtr<MbSurface> convRectangularTrimmedSurface(const IfcRectangularTrimmedSurface* surface,
                                              const Conversion& conversion) {
  const SPtr<MbSurface> basis = convSurface(surface->m_BasisSurface, conversion);
  if (!basis) return nullptr;
  // The ends are scaled before the ranges are formed, because the periods are those of the
  // converted surface.
  const MbMatrix scale = ParameterScale(*basis, conversion.Units());
  const MbCartPoint first = MbCartPoint(*surface->m_U1, *surface->m_V1) * scale;
  const MbCartPoint second = MbCartPoint(*surface->m_U2, *surface->m_V2) * scale;
  // Only an explicit false reverses the direction; any other value counts as agreement.
  const auto [uMin, uMax] = RangeOf(first.x, second.x, !surface->m_Usense.IsFalse(), basis->GetPeriod(MbSurface::kU));
  const auto [vMin, vMax] = RangeOf(first.y, second.y, !surface->m_Vsense.IsFalse(), basis->GetPeriod(MbSurface::kV));
  // Equal ends survive in a closed direction, where they mean a full turn, but leave nothing in an
  // open one. The negation also refuses ends that are not numbers.
  if (!(uMin < uMax && vMin < vMax)) return nullptr;
  return MakeSPtr<MbCurveBoundedSurface>(basis, MbRect{{uMin, vMin}, {uMax, vMax}});
}

SPtr<MbSurface> convSurfaceOfLinearExtrusion(const IfcSurfaceOfLinearExtrusion* surface, const Conversion& conversion) {
  const SPtr<MbCurve3D> curve = ConvertSweptCurve(*surface, conversion);
  if (!curve) return nullptr;
  // Curve and vector must share one system: either both stay as the file gives them, or the
  // position is applied to both.
  if (IsPlacedAlready(*surface, *curve))
    return Extruded(curve, geom::ReadDirection<3>(surface->m_ExtrudedDirection) * *surface->m_Depth);
  return Extruded(curve->Transformed(geom::convPlacement3D(surface->m_Position).GetMatrixFrom()),
                  ExtrusionVector(*surface));
}

SPtr<MbSurface> convSurfaceOfRevolution(const IfcSurfaceOfRevolution* surface, const Conversion& conversion) {
  const SPtr<MbCurve3D> curve = ConvertSweptCurve(*surface, conversion);
  const MbAxis3D axis = geom::convAxis1Placement(surface->m_AxisPosition);
  if (!curve || !surface->m_AxisPosition || axis.direction == MbVector3D()) return nullptr;
  // Curve and axis are both local at this point, so the surface is built first and moved as a
  // whole. Moving only the curve would turn it about the wrong axis.
  const SPtr<MbSurface> local = MakeSPtr<MbRevolutionSurface>(curve, axis);
  return HasOpenSpaceCurve(*surface) ? local
                                     : local->Transformed(geom::convPlacement3D(surface->m_Position).GetMatrixFrom());
}

SPtr<MbSurface> convRevitSurfaceOfLinearExtrusion(const IfcSurfaceOfLinearExtrusion* surface,
                                                  const Conversion& conversion) {
  // The ratios are read straight from the entity below, so a missing direction has to end here.
  if (!surface->m_ExtrudedDirection) return nullptr;
  // For an open curve in space these ratios are the whole vector; neither the depth nor the
  // position enters.
  const MbVector3D asStored = geom::ReadVector<3>(surface->m_ExtrudedDirection->m_DirectionRatios);
  return Extruded(ConvertSweptCurve(*surface, conversion),
                  HasOpenSpaceCurve(*surface) ? asStored : ExtrusionVector(*surface));
}

MbMatrix ParameterScale(const MbSurface& surface, const IfcUnitsConverter& units) {
  // A trimmed or bounded surface is scaled like the surface it was cut from, since its limits lie
  // in that surface's parameters.
  const MbSurface& basis = surface.GetBasisSurface();
  const double angle = units.GetAngle(1);
  const auto scaling = [](double u, double v) { return MbMatrix({}, {u, 0}, {0, v}); };
  switch (basis.IsA()) {
    case MbeSurfaceType::Cylinder: return scaling(angle, 1);
    case MbeSurfaceType::Sphere:
    case MbeSurfaceType::Torus: return scaling(angle, angle);
    // u follows the swept curve and takes that curve's scale, while v runs along the extrusion and
    // is kept.
    case MbeSurfaceType::Extrusion:
      return scaling(ParameterScale(*basis.As<MbExtrusionSurface>()->GetCurve(), units), 1);
    // Here u is the angle of the turn and v follows the curve, the reverse of an extrusion.
    // Swapping the two factors would scale lengths as angles.
    case MbeSurfaceType::Revolution:
      return scaling(angle, ParameterScale(*basis.As<MbRevolutionSurface>()->GetCurve(), units));
    default: return {};
  }
}

}  // namespace ZEQ::surf
