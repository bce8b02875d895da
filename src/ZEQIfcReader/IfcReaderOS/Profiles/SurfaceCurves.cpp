/*
 * Lays plane curves in the parameters of converted surfaces to get curves in space, and bounds
 * surfaces by such curves. `convCurve3D` keeps the three curve classes that refer to surfaces for
 * itself and hands the rest to `crv3d`. The segments of a composite curve on a surface are read by
 * `convCurve3D` again, so they may lie on surfaces too. Bounded surfaces go the other way: a
 * boundary is first built in space and then projected onto the basis surface.
 */
#include "ZEQIfcReader/IfcReaderOS/Profiles/SurfaceCurves.h"

#include "ZEQIfcReader/IfcReaderOS/Curves/CurveReader.h"
#include "ZEQIfcReader/IfcReaderOS/Curves/Curves2D.h"
#include "ZEQIfcReader/IfcReaderOS/Curves/Curves3D.h"
#include "ZEQIfcReader/IfcReaderOS/Profiles/Surfaces.h"
#include "ifc/classes/IfcBoundaryCurve.h"
#include "ifc/classes/IfcCurveBoundedSurface.h"
#include "ifc/classes/IfcPcurve.h"
#include "ifc/classes/IfcSurfaceCurve.h"
#include "ifc/classes/IfcSurfaceOfLinearExtrusion.h"
#include "q7g/curves/PlaneCurves.h"
#include "q7g/surfaces/CurveBoundedSurface.h"
#include "q7g/surfaces/SurfaceCurve.h"
#include "q7g/surfaces/SweptSurfaces.h"

namespace ZEQ::surfcrv {
namespace {

// The file's (u, v) become the kernel's through `ParameterScale`. On a cylinder where
// `GetAngle(1)` is 0.5, the point (4, 7) of the plane curve lands at (2, 7).
SPtr<MbSurfaceCurve> LayOn(const SPtr<MbSurface>& surface, const IfcCurve* curve, const Conversion& conversion) {
  const SPtr<MbCurve> plane = surface ? crv2d::convCurve2D(curve, conversion) : nullptr;
  // Written as a negation so that a span that is not a number is refused along with an empty one.
  if (!plane || !(plane->GetSpan() > 0)) return nullptr;
  return MakeSPtr<MbSurfaceCurve>(surface, plane->Transformed(surf::ParameterScale(*surface, conversion.Units())));
}

SPtr<MbSurfaceCurve> LayOnBasis(const IfcPcurve* curve, const Conversion& conversion) {
  return curve ? LayOn(surf::convSurface(curve->m_BasisSurface, conversion), curve->m_ReferenceCurve, conversion)
               : nullptr;
}

SPtr<MbCurve3D> ConvertOnSurface(const IfcCurve* curve, const Conversion& conversion) {
  if (const auto* pcurve = As<IfcPcurve>(curve)) return convPcurve(pcurve, conversion);
  if (const auto* shared = As<IfcSurfaceCurve>(curve)) return convSurfaceCurve(shared, conversion);
  return CurveReader<3>::Composite(*As<IfcCompositeCurveOnSurface>(curve), conversion, convCurve3D);
}

SPtr<MbContour> BoundaryOn(const MbSurface& surface, const IfcCurve* boundary, const Conversion& conversion) {
  const SPtr<MbCurve3D> curve = convCurve3D(boundary, conversion);
  // A boundary counts as closed when its ends in space lie within the tolerance; they need not
  // coincide.
  if (!curve || !(Distance(curve->GetStartPoint(), curve->GetEndPoint()) <= crv2d::kContourTolerance)) return nullptr;
  auto contour = MakeSPtr<MbContour>(ProjectCurve(surface, *curve));
  // Ends that passed the test in space may still be a little apart in (u, v).
  CloseContour(*contour);
  return contour->IsEmpty() ? nullptr : contour;
}

}  // namespace

SPtr<MbCurve3D> convCurve3D(const IfcCurve* curve, const Conversion& conversion) {
  if (Is<IfcPcurve>(curve) || Is<IfcSurfaceCurve>(curve) || Is<IfcCompositeCurveOnSurface>(curve)) {
    return CurveReader<3>::Guarded(curve, conversion, ConvertOnSurface);
  }
  return CurveReader<3>::OfAnyDimension(curve, conversion, crv3d::convCurve3D);
}

SPtr<MbSurface> convSurface(const IfcSurface* surface, const Conversion& conversion) {
  const auto* bounded = As<IfcCurveBoundedSurface>(surface);
  return bounded ? convCurveBoundedSurface(bounded, conversion) : surf::convSurface(surface, conversion);
}

SPtr<MbCurve3D> getCurveOnSurface(const IfcCurve* curve, const IfcSurface* surface, const Conversion& conversion) {
  const auto* swept = As<IfcSurfaceOfLinearExtrusion>(surface);
  if (!swept) return LayOn(convSurface(surface, conversion), curve, conversion);
  // The surface is built only for the sake of its curve, yet a zero extrusion vector makes it
  // null, and then no curve comes back.
  const SPtr<MbSurface> extrusion = surf::convRevitSurfaceOfLinearExtrusion(swept, conversion);
  return extrusion ? extrusion->As<MbExtrusionSurface>()->GetCurve() : nullptr;
}

SPtr<MbCurve3D> convPcurve(const IfcPcurve* curve, const Conversion& conversion) {
  return LayOnBasis(curve, conversion);
}

SPtr<MbCurve3D> convSurfaceCurve(const IfcSurfaceCurve* curve, const Conversion& conversion) {
  // Curves between the first and the last are passed over: of three, the middle one has no effect.
  // A single one fills both sides and is marked `kBoundary`.
  const bool isOneSided = curve->m_AssociatedGeometry.size() == 1;
  const SPtr<MbSurfaceCurve> first = LayOnBasis(curve->m_AssociatedGeometry.front(), conversion);
  const SPtr<MbSurfaceCurve> last = isOneSided ? first : LayOnBasis(curve->m_AssociatedGeometry.back(), conversion);
  if (!first || !last) return crv3d::convCurve3D(curve->m_Curve3D, conversion);
  return MakeSPtr<MbSurfaceIntersectionCurve>(
      first->GetSurface(), first->GetCurve(), last->GetSurface(), last->GetCurve(),
      isOneSided ? MbSurfaceIntersectionCurve::kBoundary : MbSurfaceIntersectionCurve::kOrdinary);
}

SPtr<MbSurface> convCurveBoundedSurface(const IfcCurveBoundedSurface* surface, const Conversion& conversion) {
  // `surf::convSurface` has no case for `IfcCurveBoundedSurface`, so a basis of that class gives
  // null here.
  const SPtr<MbSurface> basis = surf::convSurface(surface->m_BasisSurface, conversion);
  if (!basis) return nullptr;
  std::vector<SPtr<MbContour>> contours;
  for (const IfcBoundaryCurve* boundary : surface->m_Boundaries) {
    if (SPtr<MbContour> contour = BoundaryOn(*basis, boundary, conversion)) contours.push_back(std::move(contour));
  }
  return contours.empty() ? nullptr : MakeSPtr<MbCurveBoundedSurface>(basis, std::move(contours));
}

}  // namespace ZEQ::surfcrv
