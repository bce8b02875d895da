/*
 * Widens a box by the stored points of meshes and collections, and moves a mesh in place by a
 * matrix. Both walk the points directly, so an item without points leaves the box as it was.
 */
#include "q7g/model/Mesh.h"

namespace {

void AddPoints(const std::vector<MbCartPoint3D>& points, MbCube& box) {
  for (const MbCartPoint3D& point : points) box.Add(point);
}

void TransformPoints(std::vector<MbCartPoint3D>& points, const MbMatrix3D& matrix) {
  for (MbCartPoint3D& point : points) point = point * matrix;
}

void TransformGrid(MbGrid& grid, const MbMatrix3D& matrix) {
  TransformPoints(grid.points, matrix);
  for (MbVector3D& normal : grid.normals) normal = matrix.TransformNormal(normal);
  if (!matrix.IsLeft()) return;
  // A mirror reverses the turn of the corners, so two of them change places: 0, 1, 2 becomes 0, 2,
  // 1.
  for (MbTriangle& triangle : grid.triangles) std::swap(triangle[1], triangle[2]);
}

}  // namespace

void MbMesh::AddYourGabaritTo(MbCube& box) const {
  for (const MbGrid& grid : grids) AddPoints(grid.points, box);
  for (const MbPolygon3D& polygon : polygons) AddPoints(polygon.points, box);
  for (const MbApex3D& apex : apexes) box.Add(apex.point);
}

void MbMesh::Transform(const MbMatrix3D& matrix) {
  for (MbGrid& grid : grids) TransformGrid(grid, matrix);
  for (MbPolygon3D& polygon : polygons) TransformPoints(polygon.points, matrix);
  for (MbApex3D& apex : apexes) apex.point = apex.point * matrix;
}

void MbCollection::AddYourGabaritTo(MbCube& box) const { AddPoints(grid.points, box); }
