#include "Qostra/Parser/Grids.h"

#include "Qostra/qostra.h"
#include "ZEQIfcReader/IfcProjectTree/MatrixToArray.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"
#include "ZEQKernel/TextUtils.h"
#include "ifc/classes/IfcAxis2Placement2D.h"
#include "ifc/classes/IfcCartesianPoint.h"
#include "ifc/classes/IfcCartesianPointList2D.h"
#include "ifc/classes/IfcCircle.h"
#include "ifc/classes/IfcGrid.h"
#include "ifc/classes/IfcGridAxis.h"
#include "ifc/classes/IfcIndexedPolyCurve.h"
#include "ifc/classes/IfcPolyline.h"

namespace Qostra {
namespace {

using GridAxis = GridObject::GridAxis;

void Append(const IfcCartesianPoint& point, GridAxis& axis) {
  axis.coordinates.insert(axis.coordinates.end(), point.m_Coordinates.begin(), point.m_Coordinates.end());
}

void ReadCurve(const IfcPolyline& polyline, GridAxis& axis) {
  for (const IfcCartesianPoint* point : polyline.m_Points) Append(*point, axis);
}

void ReadCurve(const IfcIndexedPolyCurve& curve, GridAxis& axis) {
  const auto* points = As<IfcCartesianPointList2D>(curve.m_Points);
  if (!points) return;
  if (points->m_CoordList.size() > 2) axis.curveKind = QOSTRA_AXIS_POLY_CURVE;
  for (const auto& point : points->m_CoordList) axis.coordinates.insert(axis.coordinates.end(), {point[0], point[1]});
}

void ReadCurve(const IfcCircle& circle, GridAxis& axis) {
  axis.curveKind = QOSTRA_AXIS_CIRCLE;
  const auto* position = As<IfcAxis2Placement2D>(circle.m_Position);
  if (!position || !position->m_Location || !circle.m_Radius) return;
  Append(*position->m_Location, axis);
  axis.coordinates.push_back(*circle.m_Radius);
}

GridAxis ReadAxis(const IfcGridAxis& source) {
  int encodingErrors = 0;
  GridAxis axis{
      .id = source.id(), .curveKind = QOSTRA_AXIS_POLYLINE, .tag = ZEQ::ss2utf(*source.m_AxisTag, encodingErrors)};
  if (const auto* polyline = As<IfcPolyline>(source.m_AxisCurve)) ReadCurve(*polyline, axis);
  if (const auto* indexed = As<IfcIndexedPolyCurve>(source.m_AxisCurve)) ReadCurve(*indexed, axis);
  if (const auto* circle = As<IfcCircle>(source.m_AxisCurve)) ReadCurve(*circle, axis);
  return axis;
}

}  // namespace

std::shared_ptr<GridObject> ReadGrid(const IfcGrid& grid, double scale, ZEQ::WorldPlacements& placements) {
  auto object = std::make_shared<GridObject>();
  object->placement = ScalePlacement(ifcapi::MatrixToArray(placements.GetProductTransformation(&grid)), scale);
  for (const auto* axes : {&grid.m_UAxes, &grid.m_VAxes, &grid.m_WAxes}) {
    for (const IfcGridAxis* axis : *axes) object->axes.push_back(ReadAxis(*axis));
  }
  return object;
}

}  // namespace Qostra
