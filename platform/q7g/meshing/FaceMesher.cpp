/*
 * Turns one face at a time into a grid of points, normals and triangles. The boundary is sampled
 * first; planar faces are then triangulated in two dimensions from their outline alone, while
 * curved ones try a regular patch before a trimmed one. Where the triangles may stray from the
 * boundary the gaps are sealed, and normals are completed last, since sealing can add points
 * without any. The sampler, boundary and planar mesher are kept between faces, so each result must
 * be used or copied before the next call.
 */
#include "q7g/meshing/FaceMesher.h"

#include <algorithm>
#include <array>

#include "q7g/meshing/GapSealing.h"
#include "q7g/meshing/RegularPatch.h"
#include "q7g/meshing/TrimmedPatch.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace q7g {
namespace {

constexpr size_t kUsualPointCount = 32;

// Compares the squared length, which spares a root. A vector with a NaN fails too.
bool IsUnit(const MbVector3D& vector) { return std::abs(vector.Length2() - 1) < Math::metricPrecision; }

// Ties go to z, then to x: (1, 1, 0) gives 0 and (1, 1, 1) gives 2.
int DominantAxis(const MbVector3D& vector) {
  const double x = std::abs(vector.x), y = std::abs(vector.y), z = std::abs(vector.z);
  if (z >= x && z >= y) return 2;
  return x >= y ? 0 : 1;
}

inline MbVector3D WindingOf(std::span<const MbCartPoint3D> points, std::span<const uint32_t> loopEnds) {
  MbVector3D winding;
  uint32_t start = 0;
  for (const uint32_t end : loopEnds) {
    winding += WindingVector(points.subspan(start, end - start));
    start = end;
  }
  return winding;
}

constexpr std::array<IndexTriangle, 1> kTriangle{{{0, 1, 2}}};

}  // namespace

FaceMesher::FaceMesher(const MbStepData& step, size_t expectedFaces)
    : m_edges(step, std::max(EdgeSampler::kUsualEdgeCount, 2 * expectedFaces)) {
  m_boundary.points.reserve(kUsualPointCount);
  m_boundary.edgeStarts.reserve(kUsualPointCount);
}

void FaceMesher::Mesh(const MbFace& face, MbGrid& grid) {
  grid.Clear();
  // Comes before the early returns, so that the edges of a face without a surface are numbered
  // too.
  m_edges.Sample(face, m_boundary);
  if (!face.GetSurface()) return;
  if (!std::ranges::all_of(m_boundary.points, IsFinite<MbCartPoint3D>)) return;
  if (face.IsPlanar()) {
    m_planar.Mesh(m_boundary, face.GetPlaneNormal(), grid);
  } else {
    MeshCurved(face, grid);
  }
  // Points without triangles are dropped, so a caller sees either a mesh or an empty grid.
  if (grid.triangles.empty()) grid.Clear();
}

// Dropping a coordinate, unlike a rotation, keeps collinear points exactly collinear.
bool PlanarMesher::Flatten(const MbVector3D& winding, const MbVector3D& planeNormal, Flattening& flattening) {
  MbVector3D normal = IsUnit(planeNormal) ? planeNormal : winding.Normalized();
  if (!IsUnit(normal)) return false;
  const int axis = DominantAxis(normal);
  // The loops decide the side: a normal that opposes their winding along the dropped axis is
  // turned round.
  if (winding[axis] * normal[axis] < 0) normal = -normal;
  int first = (axis + 1) % 3, second = (axis + 2) % 3;
  // Seen against the axis the plane is mirrored, and swapping the coordinates undoes that. For
  // axis 2 the pair is x, y when the normal points up and y, x when it points down.
  if (normal[axis] < 0) std::swap(first, second);
  flattening = {normal, first, second};
  return true;
}

void PlanarMesher::FlattenPoints(std::span<const MbCartPoint3D> points, const Flattening& flattening) {
  m_flatPoints.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    m_flatPoints[i] = {points[i][flattening.first], points[i][flattening.second]};
}

void PlanarMesher::Mesh(const FaceBoundary& boundary, const MbVector3D& planeNormal, MbGrid& grid) {
  grid.Clear();
  Flattening flattening;
  if (!Flatten(WindingOf(boundary.points, boundary.loopEnds), planeNormal, flattening)) return;

  grid.points = boundary.points;
  if (grid.points.size() == 3) {
    grid.triangles.push_back({0, 1, 2});
  } else {
    FlattenPoints(grid.points, flattening);
    const auto triangles = m_triangulator.Triangulate(m_flatPoints, boundary.loopEnds);
    grid.triangles.assign(triangles.begin(), triangles.end());
    // Crossings are found in the plane but placed in space, by their share of the way between two
    // grid points. They are appended in order, behind the boundary points.
    for (const auto& [from, to, share] : m_triangulator.Crossings()) {
      grid.points.push_back(Lerp(grid.points[from], grid.points[to], share));
    }
    if (!m_triangulator.Crossings().empty()) SealThinGaps(boundary, grid);
  }
  // Must follow the sealing, which can add points: this gives them the plane's normal in place of
  // a null one.
  grid.normals.assign(grid.points.size(), flattening.normal);
}

std::span<const IndexTriangle> PlanarMesher::MeshLoops(std::span<const MbCartPoint3D> points,
                                                       std::span<const uint32_t> loopEnds,
                                                       const MbVector3D& planeNormal, MbVector3D& normal) {
  Flattening flattening;
  if (!Flatten(WindingOf(points, loopEnds), planeNormal, flattening)) return {};
  normal = flattening.normal;
  if (points.size() == 3) return kTriangle;
  FlattenPoints(points, flattening);
  const auto triangles = m_triangulator.Triangulate(m_flatPoints, loopEnds);
  // The caller's points cannot be extended here, so crossings mean no result, although `normal`
  // has already been written.
  if (!m_triangulator.Crossings().empty()) return {};
  return triangles;
}

std::span<const IndexTriangle> PlanarMesher::MeshQuadrangle(std::span<const MbCartPoint3D, 4> corners,
                                                            const MbVector3D& planeNormal, MbVector3D& normal) {
  constexpr uint32_t kEnd = 4;
  // The winding of an outline is the sum of those of its loops.
  MbVector3D winding;
  winding += WindingVector(corners);
  Flattening flattening;
  if (!Flatten(winding, planeNormal, flattening)) return {};
  std::array<MbCartPoint, 4> flat;
  for (size_t i = 0; i < 4; ++i) flat[i] = {corners[i][flattening.first], corners[i][flattening.second]};
  // The shortcut can refuse a quadrangle; the general triangulator then takes it as a single loop
  // that ends at 4.
  if (!PolygonTriangulator::TriangulateQuadrangle(flat, m_quadrangle))
    return MeshLoops(corners, {&kEnd, 1}, planeNormal, normal);
  normal = flattening.normal;
  return m_quadrangle;
}

void FaceMesher::MeshCurved(const MbFace& face, MbGrid& grid) {
  const MbSurface& surface = face.GetSurface()->GetBasisSurface();
  if (!MeshRegularPatch(surface, face.IsSameSense(), m_boundary, m_edges.Step(), grid)) {
    // The failed attempt may have left points or triangles behind.
    grid.Clear();
    MeshTrimmedPatch(surface, OutlineFace(face, m_boundary), m_edges.Step(), grid);
    SealThinGaps(m_boundary, grid);
  }
  MendNormals(grid);
}

void MendNormals(MbGrid& grid) {
  if (std::ranges::all_of(grid.normals, IsUnit)) return;
  for (const auto& [a, b, c] : grid.triangles) {
    const MbVector3D normal = Cross(grid.points[b] - grid.points[a], grid.points[c] - grid.points[a]).Normalized();
    for (const uint32_t corner : {a, b, c}) {
      // The first triangle with a usable normal wins, since its corner counts as unit from then
      // on. A triangle without one leaves the corner to the next.
      if (!IsUnit(grid.normals[corner])) grid.normals[corner] = normal;
    }
  }
  // Points that no triangle could help still get a unit vector, so that every normal has length
  // one afterwards.
  std::ranges::replace_if(grid.normals, std::not_fn(IsUnit), MbVector3D(0, 0, 1));
}

}  // namespace q7g
