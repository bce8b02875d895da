/*
 * Tells whether a curve lies in 2D or 3D without converting it. Trimmed and composite curves are
 * first followed down to the curve they are built on; its first point, or the class of its
 * placement or point list, then decides. The result is 0 where nothing tells.
 */
#include "ZEQIfcReader/IfcReaderOS/Curves/CurveDimension.h"

#include "ZEQIfcReader/IfcReaderOS/Conversion.h"
#include "ifc/classes/IfcAxis2Placement2D.h"
#include "ifc/classes/IfcAxis2Placement3D.h"
#include "ifc/classes/IfcBSplineCurve.h"
#include "ifc/classes/IfcCartesianPoint.h"
#include "ifc/classes/IfcCartesianPointList2D.h"
#include "ifc/classes/IfcCartesianPointList3D.h"
#include "ifc/classes/IfcCompositeCurve.h"
#include "ifc/classes/IfcCompositeCurveSegment.h"
#include "ifc/classes/IfcConic.h"
#include "ifc/classes/IfcIndexedPolyCurve.h"
#include "ifc/classes/IfcLine.h"
#include "ifc/classes/IfcOffsetCurve2D.h"
#include "ifc/classes/IfcOffsetCurve3D.h"
#include "ifc/classes/IfcPcurve.h"
#include "ifc/classes/IfcPolyline.h"
#include "ifc/classes/IfcSurfaceCurve.h"
#include "ifc/classes/IfcTrimmedCurve.h"

namespace ZEQ::surf {
namespace {

unsigned DimensionOf(const IfcCartesianPoint* point) {
  // The count is passed on as it is, so a point with a single coordinate gives 1.
  return point ? static_cast<unsigned>(point->m_Coordinates.size()) : 0;
}

template <class Planar, class Spatial>
unsigned DimensionByClass(const BuildingEntity* entity) {
  if (Is<Planar>(entity)) return 2;
  return Is<Spatial>(entity) ? 3 : 0;
}

// The curve on which a trimmed or composite curve is built.
const IfcCurve* InnerCurve(const IfcCurve* curve) {
  if (const auto* trimmed = As<IfcTrimmedCurve>(curve)) return trimmed->m_BasisCurve;
  const auto* composite = As<IfcCompositeCurve>(curve);
  // Only the first segment is looked at. A composite without segments gives null, which ends the
  // descent in `getIfcCurveDim` and leads to 0.
  return composite && !composite->m_Segments.empty() ? composite->m_Segments.front()->m_ParentCurve : nullptr;
}

}  // namespace

unsigned getIfcCurveDim(const IfcCurve* curve) {
  // The bound ends the loop where curves refer to each other in a circle. The curve is then still
  // a trimmed or composite one, matches no case below and gives 0.
  for (size_t depth = 0; depth < Conversion::kMaxDepth && InnerCurve(curve); ++depth) curve = InnerCurve(curve);
  if (const auto* line = As<IfcLine>(curve)) return DimensionOf(line->m_Pnt);
  if (const auto* conic = As<IfcConic>(curve)) {
    return DimensionByClass<IfcAxis2Placement2D, IfcAxis2Placement3D>(conic->m_Position);
  }
  if (const auto* polyline = As<IfcPolyline>(curve)) return DimensionOf(polyline->m_Points.front());
  if (const auto* spline = As<IfcBSplineCurve>(curve)) return DimensionOf(spline->m_ControlPointsList.front());
  if (const auto* indexed = As<IfcIndexedPolyCurve>(curve)) {
    return DimensionByClass<IfcCartesianPointList2D, IfcCartesianPointList3D>(indexed->m_Points);
  }
  // A pcurve counts as 3D although its own coordinates are 2D surface parameters, because the
  // curve it describes lies on a surface in space.
  if (Is<IfcPcurve>(curve) || Is<IfcSurfaceCurve>(curve)) return 3;
  return DimensionByClass<IfcOffsetCurve2D, IfcOffsetCurve3D>(curve);
}

}  // namespace ZEQ::surf
