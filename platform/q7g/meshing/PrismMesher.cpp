#include "q7g/meshing/PrismMesher.h"

#include <algorithm>

namespace q7g {
namespace {

// The corners of a side are its loop's: the start and end of its first edge, then those of its third.
bool IsSideLoop(const MbFace& face) { return face.GetLoops().size() == 1 && face.GetLoops()[0].edges.size() == 4; }

// The edge sampler would leave such an edge out.
bool HasEdgeOfNoLength(std::span<const MbCartPoint3D> loop) {
  const MbCartPoint3D* before = &loop.back();
  for (const MbCartPoint3D& point : loop) {
    if (point == *before) return true;
    before = &point;
  }
  return false;
}

}  // namespace

bool PrismMesher::Start(const MbSolid& solid, const MbStepData& step) {
  const MbPrismLayout* layout = solid.GetPrismLayout();
  m_shell = solid.GetShell().get();
  if (!layout || !m_shell || step.LengthLimit() != Math::kHuge) return false;
  // The members of a frame mostly sweep sections of one layout, whose rings, faces and edges are all alike.
  if ((!m_laid || layout->sections != m_sections) && !Lay(layout->sections)) return false;
  return m_faces.size() == m_shell->GetFacesCount() && ReadCorners();
}

bool PrismMesher::Lay(const std::vector<std::vector<uint32_t>>& sections) {
  m_laid = false;
  m_rings.clear();
  m_faces.clear();
  m_edges.clear();
  m_outlines.clear();
  m_loopEnds.clear();
  m_pointCount = m_triangleCount = 0;
  uint32_t cornerCount = 0;
  for (const std::vector<uint32_t>& section : sections) {
    if (!AddSection(section, cornerCount)) return false;
  }
  m_corners.resize(cornerCount);
  // Every corner is one of a side's.
  m_firstUses.assign(cornerCount, 0);
  for (uint32_t place = static_cast<uint32_t>(m_outlines.size()); place-- > 0;) m_firstUses[m_outlines[place]] = place;
  m_sections = sections;
  m_laid = true;
  return true;
}

bool PrismMesher::AddSection(std::span<const uint32_t> edgeCounts, uint32_t& cornerCount) {
  const auto firstRing = static_cast<uint32_t>(m_rings.size());
  const uint32_t firstCorner = cornerCount;
  for (const uint32_t count : edgeCounts) {
    if (count < 3) return false;
    const Ring ring{cornerCount, count};
    m_rings.push_back(ring);
    cornerCount += 2 * count;
    const auto start = [&](uint32_t i) { return ring.firstCorner + i % count; };
    const auto end = [&](uint32_t i) { return ring.EndCorner(i % count); };
    // A side's outline is the loop start i, start i + 1, end i + 1, end i.
    for (uint32_t i = 0; i < count; ++i) {
      const auto first = static_cast<uint32_t>(m_outlines.size());
      m_outlines.insert(m_outlines.end(), {start(i), start(i + 1), end(i + 1), end(i)});
      m_faces.push_back({Kind::kSide, first, first + 4, 0, 0});
    }
    // A side first uses its start edge, its rail at the far end, its end edge and its rail at the near end; each
    // later side shares its near rail with the side before it, and the last side its far rail with the first.
    for (uint32_t i = 0; i < count; ++i) {
      m_edges.push_back({start(i), start(i + 1)});
      if (i + 1 < count) m_edges.push_back({start(i + 1), end(i + 1)});
      m_edges.push_back({end(i), end(i + 1)});
      if (i == 0) m_edges.push_back({start(0), end(0)});
    }
  }
  // A side has four corners and two triangles; a cap has every corner of the section, and a polygon of n corners and
  // h holes has n + 2h - 2 triangles.
  const size_t sectionCorners = (cornerCount - firstCorner) / 2;
  m_pointCount += 6 * sectionCorners;
  m_triangleCount += 4 * sectionCorners + 4 * edgeCounts.size() - 8;
  AddCap(Kind::kStartCap, firstRing);
  AddCap(Kind::kEndCap, firstRing);
  return true;
}

// As the edge sampler outlines a cap: each loop from the start of its first edge, which the loop's last edge reaches
// again. The start cap runs against each ring, from its first corner; the end cap runs along it.
void PrismMesher::AddCap(Kind kind, uint32_t firstRing) {
  const auto first = static_cast<uint32_t>(m_outlines.size());
  const auto firstLoop = static_cast<uint32_t>(m_loopEnds.size());
  for (uint32_t r = firstRing; r < m_rings.size(); ++r) {
    const Ring& ring = m_rings[r];
    if (kind == Kind::kEndCap) {
      for (uint32_t i = 0; i < ring.edgeCount; ++i) m_outlines.push_back(ring.EndCorner(i));
    } else {
      m_outlines.push_back(ring.firstCorner);
      for (uint32_t i = ring.edgeCount - 1; i > 0; --i) m_outlines.push_back(ring.firstCorner + i);
    }
    m_loopEnds.push_back(static_cast<uint32_t>(m_outlines.size()) - first);
  }
  m_faces.push_back(
      {kind, first, static_cast<uint32_t>(m_outlines.size()), firstLoop, static_cast<uint32_t>(m_loopEnds.size())});
}

// Each side gives the corners of its first edge, at the start, and of its third, at the end.
bool PrismMesher::ReadCorners() {
  for (size_t index = 0; index < m_faces.size(); ++index) {
    const FaceRole& role = m_faces[index];
    if (role.kind != Kind::kSide) continue;
    const MbFace* face = m_shell->GetFace(index);
    if (!face || !IsSideLoop(*face)) return false;
    const MbLoop::Edges& uses = face->GetLoops()[0].edges;
    m_corners[m_outlines[role.firstCorner]] = uses[0].edge->GetBegPoint();
    m_corners[m_outlines[role.firstCorner + 3]] = uses[2].edge->GetBegPoint();
  }
  return std::ranges::all_of(m_corners, IsFinite<MbCartPoint3D>);
}

bool PrismMesher::MeshFace(size_t index) {
  m_faceTriangles = {};
  const MbFace& face = *m_shell->GetFace(index);
  if (!face.GetSurface() || !face.IsPlanar()) return false;
  const FaceRole& role = m_faces[index];
  m_faceCorners = std::span(m_outlines).subspan(role.firstCorner, role.cornerEnd - role.firstCorner);
  if (role.kind == Kind::kSide) {
    for (size_t k = 0; k < 4; ++k) m_sidePoints[k] = m_corners[m_faceCorners[k]];
    if (HasEdgeOfNoLength(m_sidePoints)) return false;
    m_faceTriangles = m_planar.MeshQuadrangle(m_sidePoints, face.GetPlaneNormal(), m_faceNormal);
    return !m_faceTriangles.empty();
  }
  m_facePoints.resize(m_faceCorners.size());
  for (size_t k = 0; k < m_faceCorners.size(); ++k) m_facePoints[k] = m_corners[m_faceCorners[k]];
  const std::span<const uint32_t> loopEnds =
      std::span(m_loopEnds).subspan(role.firstLoop, role.loopEnd - role.firstLoop);
  uint32_t start = 0;
  for (const uint32_t end : loopEnds) {
    if (HasEdgeOfNoLength(std::span(m_facePoints).subspan(start, end - start))) return false;
    start = end;
  }
  m_faceTriangles = m_planar.MeshLoops(m_facePoints, loopEnds, face.GetPlaneNormal(), m_faceNormal);
  return !m_faceTriangles.empty();
}

}  // namespace q7g
