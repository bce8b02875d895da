/*
 * Turns lists of point numbers into polygon faces that share vertices and edges. `AddPolygon`
 * checks the area of the outline, has `MakeLoop` find or create an edge for each pair of points,
 * and sets the face on a plane through its first corner. `TakeShell` hands over the faces only:
 * vertices and edges stay with the builder, so faces added later still share them.
 */
#include "q7g/topology/PolyhedronBuilder.h"

#include <utility>

#include "q7g/surfaces/ElementarySurfaces.h"

namespace {

// The sine of the angle below which the sides of a polygon count as lying on one line.
constexpr double kFlatness = 1e-14;

}  // namespace

MbVector3D WindingVector(std::span<const MbCartPoint3D> polygon) {
  MbVector3D sum;
  // Triangles of the fan that turn the other way count negative, so concave polygons come out
  // right too.
  for (size_t i = 2; i < polygon.size(); ++i) sum += Cross(polygon[i - 1] - polygon[0], polygon[i] - polygon[0]);
  return sum;
}

MbVector3D WindingVector(std::span<const MbCartPoint3D> points, std::span<const uint32_t> polygon) {
  MbVector3D sum;
  for (size_t i = 2; i < polygon.size(); ++i) {
    const MbCartPoint3D& origin = points[polygon[0]];
    sum += Cross(points[polygon[i - 1]] - origin, points[polygon[i]] - origin);
  }
  return sum;
}

PolyhedronBuilder::PolyhedronBuilder(std::span<const MbCartPoint3D> points, size_t expectedFaces)
    : m_points(points), m_vertices(points.size()), m_edgeNumbers(2 * expectedFaces) {
  m_edges.reserve(2 * expectedFaces);
  m_faces.reserve(expectedFaces);
}

MbLoop PolyhedronBuilder::MakeLoop(std::span<const uint32_t> indices) {
  MbLoop loop;
  loop.edges.reserve(indices.size());
  for (size_t i = 0; i < indices.size(); ++i) {
    const uint32_t from = indices[i];
    const uint32_t to = indices[i + 1 < indices.size() ? i + 1 : 0];
    if (from == to) continue;
    const auto [number, isNew] = m_edgeNumbers.Add(UndirectedKey(from, to));
    // An edge runs from the lower number to the higher, whichever face asks first. A use from 5 to
    // 2 thus takes edge 2-5 with orientation false.
    if (isNew) m_edges.push_back(MakeSPtr<MbCurveEdge>(VertexAt(std::min(from, to)), VertexAt(std::max(from, to))));
    loop.edges.push_back({m_edges[number], from < to});
  }
  return loop;
}

MbFace* PolyhedronBuilder::AddPolygon(std::span<const uint32_t> outer, std::span<const std::vector<uint32_t>> holes) {
  if (outer.size() < 3) return nullptr;
  const MbCartPoint3D& origin = m_points[outer[0]];
  const MbVector3D winding = WindingVector(m_points, outer);
  const double area = winding.Length();
  // Measured against the squared first side, the limit does not depend on the scale. The `<=` also
  // refuses zero area where the first two points coincide.
  if (!std::isfinite(area) || area <= kFlatness * Distance2(origin, m_points[outer[1]])) return nullptr;

  std::vector<MbLoop> loops;
  loops.reserve(1 + holes.size());
  loops.push_back(MakeLoop(outer));
  for (const std::vector<uint32_t>& hole : holes) {
    MbLoop loop = MakeLoop(hole);
    // Holes must run against the outline, so one that winds the same way is reversed. A hole left
    // with fewer than three edges is dropped.
    if (loop.edges.size() >= 3)
      loops.push_back(Dot(WindingVector(m_points, hole), winding) > 0 ? loop.Reversed() : std::move(loop));
  }
  AddFace(MakeSPtr<MbFace>(std::move(loops), PlaneWithNormal(origin, winding / area), true));
  return m_faces.back().get();
}

SPtr<MbFaceShell> PolyhedronBuilder::TakeShell() { return MakeSPtr<MbFaceShell>(std::exchange(m_faces, {})); }

const SPtr<MbVertex>& PolyhedronBuilder::VertexAt(uint32_t index) {
  if (!m_vertices[index]) m_vertices[index] = MakeSPtr<MbVertex>(m_points[index]);
  return m_vertices[index];
}

SPtr<MbSurface> PlaneWithNormal(const MbCartPoint3D& origin, const MbVector3D& unitNormal) {
  const MbVector3D axisX = unitNormal.Perpendicular();
  // With Y as normal times X, X times Y gives the normal again.
  return MakeSPtr<MbPlane>(origin, axisX, Cross(unitNormal, axisX));
}
