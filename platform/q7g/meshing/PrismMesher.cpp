#include "q7g/meshing/PrismMesher.h"

#include <algorithm>

namespace q7g {
namespace {

// The corners of a side are its loop's: the start and end of its first edge, then those of its third.
bool IsSideLoop(const MbFace& face) { return face.GetLoops().size() == 1 && face.GetLoops()[0].edges.size() == 4; }

}  // namespace

bool PrismMesher::Start(const MbSolid& solid, const MbStepData& step) {
  const MbPrismLayout* layout = solid.GetPrismLayout();
  m_shell = solid.GetShell().get();
  m_corners.clear();
  m_rings.clear();
  m_faces.clear();
  m_edges.clear();
  m_pointCount = m_triangleCount = 0;
  if (!layout || !m_shell || step.LengthLimit() != Math::kHuge) return false;
  for (const std::vector<uint32_t>& section : layout->sections) {
    if (!AddSection(*m_shell, section)) return false;
  }
  return m_faces.size() == m_shell->GetFacesCount() && std::ranges::all_of(m_corners, IsFinite<MbCartPoint3D>);
}

bool PrismMesher::AddSection(const MbFaceShell& shell, std::span<const uint32_t> edgeCounts) {
  const auto firstRing = static_cast<uint32_t>(m_rings.size());
  for (const uint32_t count : edgeCounts) {
    if (count < 3) return false;
    const Ring ring{static_cast<uint32_t>(m_corners.size()), count};
    const auto ringNumber = static_cast<uint32_t>(m_rings.size());
    m_rings.push_back(ring);
    m_corners.resize(m_corners.size() + 2 * count);
    for (uint32_t i = 0; i < count; ++i) {
      const MbFace* face = shell.GetFace(m_faces.size());
      if (!face || !IsSideLoop(*face)) return false;
      const MbLoop::Edges& uses = face->GetLoops()[0].edges;
      m_corners[ring.firstCorner + i] = uses[0].edge->GetBegPoint();
      m_corners[ring.EndCorner(i)] = uses[2].edge->GetBegPoint();
      m_faces.push_back({Kind::kSide, ringNumber, i});
    }
    const auto start = [&](uint32_t i) { return ring.firstCorner + i % count; };
    const auto end = [&](uint32_t i) { return ring.EndCorner(i % count); };
    // A side first uses its start edge, its rail at the far end, its end edge and its rail at the near end; each
    // later side shares its near rail with the side before it, and the last side its far rail with the first.
    for (uint32_t i = 0; i < count; ++i) {
      m_edges.push_back({start(i), start(i + 1)});
      if (i + 1 < count) m_edges.push_back({start(i + 1), end(i + 1)});
      m_edges.push_back({end(i), end(i + 1)});
      if (i == 0) m_edges.push_back({start(0), end(0)});
    }
  }
  const auto ringCount = static_cast<uint32_t>(edgeCounts.size());
  // A side has four corners and two triangles; a cap has every corner of the section, and a polygon of n corners and
  // h holes has n + 2h - 2 triangles.
  const size_t cornerCount = (m_corners.size() - m_rings[firstRing].firstCorner) / 2;
  m_pointCount += 6 * cornerCount;
  m_triangleCount += 4 * cornerCount + 4 * ringCount - 8;
  m_faces.push_back({Kind::kStartCap, firstRing, ringCount});
  m_faces.push_back({Kind::kEndCap, firstRing, ringCount});
  return true;
}

bool PrismMesher::MeshFace(size_t index) {
  const MbFace& face = *m_shell->GetFace(index);
  if (!face.GetSurface() || !face.IsPlanar()) return false;
  const FaceRole& role = m_faces[index];
  if (role.kind == Kind::kSide) {
    if (!SideCorners(role)) return false;
    m_planar.MeshQuadrangle(m_sidePoints, face.GetPlaneNormal(), m_grid);
  } else {
    if (!Outline(role)) return false;
    m_planar.Mesh(m_boundary, face.GetPlaneNormal(), m_grid);
  }
  return !m_grid.triangles.empty() && m_grid.points.size() == m_gridCorners.size();
}

// A side's outline is the loop start i, start i + 1, end i + 1, end i; false where it has an edge of no length.
bool PrismMesher::SideCorners(const FaceRole& role) {
  const Ring& ring = m_rings[role.ring];
  const uint32_t i = role.side, next = (i + 1) % ring.edgeCount;
  m_gridCorners.assign({ring.firstCorner + i, ring.firstCorner + next, ring.EndCorner(next), ring.EndCorner(i)});
  for (size_t k = 0; k < 4; ++k) m_sidePoints[k] = m_corners[m_gridCorners[k]];
  for (size_t k = 0; k < 4; ++k) {
    if (m_sidePoints[k] == m_sidePoints[(k + 1) % 4]) return false;
  }
  return true;
}

// As the edge sampler outlines a cap: each loop from the start of its first edge, which the loop's last edge
// reaches again.
// False where an edge has no length, which the sampler would leave out.
bool PrismMesher::Outline(const FaceRole& role) {
  m_boundary.points.clear();
  m_boundary.loopEnds.clear();
  m_boundary.edgeStarts.clear();
  m_gridCorners.clear();
  for (uint32_t r = role.ring; r < role.ring + role.side; ++r) {
    const Ring& ring = m_rings[r];
    m_loopCorners.clear();
    if (role.kind == Kind::kEndCap) {
      for (uint32_t i = 0; i < ring.edgeCount; ++i) m_loopCorners.push_back(ring.EndCorner(i));
    } else {
      // The start cap runs against the ring, from its first corner.
      m_loopCorners.push_back(ring.firstCorner);
      for (uint32_t i = ring.edgeCount - 1; i > 0; --i) m_loopCorners.push_back(ring.firstCorner + i);
    }
    if (!AddLoop(m_loopCorners)) return false;
  }
  return true;
}

bool PrismMesher::AddLoop(std::span<const uint32_t> corners) {
  const size_t start = m_boundary.points.size();
  for (const uint32_t corner : corners) {
    if (m_boundary.points.size() > start && m_corners[corner] == m_boundary.points.back()) return false;
    m_boundary.edgeStarts.push_back(static_cast<uint32_t>(m_boundary.points.size()));
    m_boundary.points.push_back(m_corners[corner]);
    m_gridCorners.push_back(corner);
  }
  m_boundary.loopEnds.push_back(static_cast<uint32_t>(m_boundary.points.size()));
  return m_boundary.points.back() != m_boundary.points[start];
}

}  // namespace q7g
