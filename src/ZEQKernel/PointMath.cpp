#include "ZEQKernel/PointMath.h"

#include <span>

namespace ZEQ::mesh {

void CompleteNormals(Tessellation& record, std::size_t firstTriangle) {
  using Point = Tessellation::Point;
  const std::vector<Point>& vertices = record.faceVertices;
  std::vector<Point>& normals = record.normals;
  const std::size_t known = normals.size();
  if (known >= vertices.size()) return;
  normals.resize(vertices.size());
  for (std::size_t i = firstTriangle; i < record.triangles.size(); ++i) {
    if (!AreCornersBelow(record.triangles[i], vertices.size())) continue;
    const auto [a, b, c] = record.triangles[i];
    const Point normal = AreaNormal(vertices[a], vertices[b], vertices[c]);
    for (const std::int32_t corner : {a, b, c}) {
      if (!IsIndexBelow(corner, known)) normals[corner] = Sum(normals[corner], normal);
    }
  }
  for (Point& normal : std::span(normals).subspan(known)) {
    normal = Dot(normal, normal) > 0 ? Normalized(normal) : kNormalWithoutFace;
  }
}

}  // namespace ZEQ::mesh
