#include "ZEQIfcReader/IfcReaderOS/Solids/DirectrixSweeps.h"

#include "ZEQIfcReader/IfcReaderOS/Coordinates.h"
#include "ZEQIfcReader/IfcReaderOS/Curves/CurveDimension.h"
#include "ZEQIfcReader/IfcReaderOS/Profiles/Profiles.h"
#include "ZEQIfcReader/IfcReaderOS/Profiles/SurfaceCurves.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"
#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"
#include "ZEQKernel/Tolerances.h"
#include "ifc/classes/IfcCompositeCurve.h"
#include "ifc/classes/IfcFixedReferenceSweptAreaSolid.h"
#include "ifc/classes/IfcSurfaceCurveSweptAreaSolid.h"
#include "ifc/classes/IfcSweptDiskSolid.h"
#include "q7g/construction/Construction.h"
#include "q7g/curves/Arc.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/surfaces/SurfaceCurve.h"

namespace ZEQ::solid {
namespace {

using Reference = decltype(EvolutionValues::reference);

constexpr double kConnectionTolerance = 0.01;

// The segments of a contour give exact surfaces; its spline form is the second choice.
SPtr<MbSolid> Sweep(const MbSweptData& section, const MbCurve3D& spine, const EvolutionValues& values) {
  SPtr<MbSolid> solid;
  EvolutionSolid(section, spine, values, SolidNameMaker, solid);
  const auto* contour = spine.As<MbContour3D>();
  if (solid || !contour || !contour->CheckConnection(kConnectionTolerance)) return solid;
  const SPtr<MbCurve3D> spline = contour->NurbsCurve();
  return spline && EvolutionSolid(section, *spline, values, SolidNameMaker, solid) == rt_Success ? solid : nullptr;
}

// Exporters also count one unit of parameter for each segment of a composite curve, whatever its shape.
template <class Solid>
bool CountsAllSegments(const Solid& solid) {
  const auto* composite = As<IfcCompositeCurve>(solid.m_Directrix);
  return composite && *solid.m_StartParam == 0 &&
         *solid.m_EndParam == static_cast<double>(composite->m_Segments.size());
}

// A missing parameter stands for that end of the curve.
template <class Solid>
SPtr<MbCurve3D> BetweenParams(const SPtr<MbCurve3D>& curve, const Solid& solid, const IfcUnitsConverter& units) {
  if (!curve || (!solid.m_StartParam && !solid.m_EndParam) || CountsAllSegments(solid)) return curve;
  return curve->Trimmed(solid.m_StartParam ? units.ConvertTrimParam(*solid.m_StartParam, *curve) : curve->GetTMin(),
                        solid.m_EndParam ? units.ConvertTrimParam(*solid.m_EndParam, *curve) : curve->GetTMax());
}

template <class Solid>
SPtr<MbSolid> SweepArea(const Solid& solid, const SPtr<MbCurve3D>& directrix, Reference reference,
                        const IfcUnitsConverter& units) {
  const SPtr<MbCurve3D> spine = BetweenParams(directrix, solid, units);
  if (!spine) return nullptr;
  const MbCartPoint3D start = spine->GetStartPoint();
  const MbVector3D axisX = reference ? reference(start) : spine->Normal(spine->GetTMin());
  const prof::Section section =
      prof::convProfile(solid.m_SweptArea, units, MbPlacement3D(start, spine->Tangent(spine->GetTMin()), axisX));
  if (!section) return nullptr;
  EvolutionValues values;
  values.reference = std::move(reference);
  return GetTransformedSolid(Sweep(*section, *spine, values), geom::convPlacement3D(solid.m_Position).GetMatrixFrom());
}

SPtr<MbCurve3D> DirectrixOf(const IfcSurfaceCurveSweptAreaSolid& solid, const IfcUnitsConverter& units) {
  switch (surf::getIfcCurveDim(solid.m_Directrix)) {
    case 2: return surfcrv::getCurveOnSurface(solid.m_Directrix, solid.m_ReferenceSurface, units);
    case 3: return surfcrv::convCurve3D(solid.m_Directrix, units);
    default: return nullptr;
  }
}

Reference NormalOf(SPtr<MbSurface> surface) {
  if (!surface) return {};
  return [surface = std::move(surface)](const MbCartPoint3D& point) {
    return surface->Normal(surface->NearestParams(point));
  };
}

double WallThickness(const IfcSweptDiskSolid& solid) {
  const double inner = *solid.m_InnerRadius;
  return inner > Less && inner < *solid.m_Radius - Less ? *solid.m_Radius - inner : 0;
}

}  // namespace

SPtr<MbSolid> convSurfaceCurveSweptAreaSolid(const IfcSurfaceCurveSweptAreaSolid& solid,
                                             const IfcUnitsConverter& units) {
  const SPtr<MbCurve3D> directrix = DirectrixOf(solid, units);
  if (!directrix) return nullptr;
  const auto* onSurface = directrix->As<MbSurfaceCurve>();
  SPtr<MbSurface> surface = onSurface ? onSurface->GetSurface() : surfcrv::convSurface(solid.m_ReferenceSurface, units);
  return SweepArea(solid, directrix, NormalOf(std::move(surface)), units);
}

SPtr<MbSolid> convFixedReferenceSweptAreaSolid(const IfcFixedReferenceSweptAreaSolid& solid,
                                               const IfcUnitsConverter& units) {
  if (!solid.m_FixedReference) return nullptr;
  const auto fixed = [direction = geom::ReadDirection<3>(solid.m_FixedReference)](const MbCartPoint3D&) {
    return direction;
  };
  return SweepArea(solid, surfcrv::convCurve3D(solid.m_Directrix, units), fixed, units);
}

SPtr<MbSolid> convSweptDiskSolid(const IfcSweptDiskSolid& solid, const IfcUnitsConverter& units) {
  const double radius = *solid.m_Radius;
  const SPtr<MbCurve3D> spine = SweptDiskSpine(solid, units);
  if (!spine || !(radius > Less)) return nullptr;
  const auto circle = MakeSPtr<MbContour>(MakeSPtr<MbArc>(MbPlacement(), radius, radius));
  circle->CheckClosed(Math::metricPrecision);
  EvolutionValues values;
  values.mode = EvolutionValues::Mode::kPerpendicular;
  values.wallThickness = WallThickness(solid);
  return Sweep({MbPlacement3D(spine->GetStartPoint()), circle}, *spine, values);
}

SPtr<MbCurve3D> SweptDiskSpine(const IfcSweptDiskSolid& solid, const IfcUnitsConverter& units) {
  return Is<IfcBoundedCurve>(solid.m_Directrix) ? surfcrv::convCurve3D(solid.m_Directrix, units)
                                                : convSweptDiskSolidDirection(solid, units);
}

SPtr<MbCurve3D> convSweptDiskSolidDirection(const IfcSweptDiskSolid& solid, const IfcUnitsConverter& units) {
  const SPtr<MbCurve3D> curve = surfcrv::convCurve3D(solid.m_Directrix, units);
  return solid.m_StartParam && solid.m_EndParam ? BetweenParams(curve, solid, units) : curve;
}

}  // namespace ZEQ::solid
