/*
 * Turns an IFC grid into a record for the host: a placement in millimetres and a flat list of
 * coordinates for each axis. ReadGrid settles the placement first, since a far one yields a shift
 * that every axis point must take up. ReadAxis then picks the ReadCurve overload that fits the
 * axis curve, and the overloads add their points through Append.
 */
#include "Qostra/Parser/Grids.h"

#include "Qostra/Parser/FarPlacement.h"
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
using Shift = std::array<double, 3>;

// A point moved by the shift in double, so that the grid's placement in floats puts it where its file does. A point
// in the grid's plane takes the part of the shift in that plane.
template <class Coordinates>
void Append(const Coordinates& point, const Shift& shift, GridAxis& axis) {
  // Stops at the shorter of the two, so a 2D point adds two numbers and a 3D point three.
  for (size_t i = 0; i < point.size() && i < shift.size(); ++i) {
    axis.coordinates.push_back(shift[i] == 0 ? point[i] : point[i] + shift[i]);  // Keeps a -0 as it is.
  }
}

void ReadCurve(const IfcPolyline& polyline, const Shift& shift, GridAxis& axis) {
  for (const IfcCartesianPoint* point : polyline.m_Points) Append(point->m_Coordinates, shift, axis);
}

void ReadCurve(const IfcIndexedPolyCurve& curve, const Shift& shift, GridAxis& axis) {
  const auto* points = As<IfcCartesianPointList2D>(curve.m_Points);
  if (!points) return;
  // Two points keep the polyline kind that ReadAxis set; from three on the axis is a poly curve.
  if (points->m_CoordList.size() > 2) axis.curveKind = QOSTRA_AXIS_POLY_CURVE;
  for (const auto& point : points->m_CoordList) Append(std::array{point[0], point[1]}, shift, axis);
}

// Gives the centre's coordinates followed by the radius, so a 2D centre makes three numbers.
// Without a 2D position, a location or a radius the axis is still of the circle kind, but has no
// coordinates.
void ReadCurve(const IfcCircle& circle, const Shift& shift, GridAxis& axis) {
  axis.curveKind = QOSTRA_AXIS_CIRCLE;
  const auto* position = As<IfcAxis2Placement2D>(circle.m_Position);
  if (!position || !position->m_Location || !circle.m_Radius) return;
  Append(position->m_Location->m_Coordinates, shift, axis);
  // A length, not a point, so it takes no shift.
  axis.coordinates.push_back(*circle.m_Radius);
}

GridAxis ReadAxis(const IfcGridAxis& source, const Shift& shift) {
  int encodingErrors = 0;
  GridAxis axis{
      .id = source.id(), .curveKind = QOSTRA_AXIS_POLYLINE, .tag = ZEQ::ss2utf(*source.m_AxisTag, encodingErrors)};
  if (const auto* polyline = As<IfcPolyline>(source.m_AxisCurve)) ReadCurve(*polyline, shift, axis);
  if (const auto* indexed = As<IfcIndexedPolyCurve>(source.m_AxisCurve)) ReadCurve(*indexed, shift, axis);
  if (const auto* circle = As<IfcCircle>(source.m_AxisCurve)) ReadCurve(*circle, shift, axis);
  return axis;
}

}  // namespace

std::shared_ptr<GridObject> ReadGrid(const IfcGrid& grid, double scale, ZEQ::WorldPlacements& placements) {
  auto object = std::make_shared<GridObject>();
  // Scaled before the test below, because CarriedByFloats judges distance in millimetres. A
  // translation of 2,500,000.1 mm becomes 2,500,000 there, and the remaining 0.1 mm goes into the
  // axis points.
  object->placement = ScalePlacement(ifcapi::MatrixToArray(placements.GetProductTransformation(&grid)), scale);
  // Stays zero for a grid that is not far, and Append then passes the points on unchanged.
  Shift shift{};
  if (const std::optional<FloatPlacement> carried = CarriedByFloats(object->placement)) {
    object->placement = carried->placement;
    shift = carried->shift;
  }
  for (const auto* axes : {&grid.m_UAxes, &grid.m_VAxes, &grid.m_WAxes}) {
    for (const IfcGridAxis* axis : *axes) object->axes.push_back(ReadAxis(*axis, shift));
  }
  return object;
}

}  // namespace Qostra
