/*
 * Counts how faces use their edges, and derives from that the rim and the connected parts of a
 * shell. The constructor fills the tables in one pass, and the queries only read them. Edges are
 * told apart by address, not by position, so two separate edges in the same place do not balance
 * each other.
 */
#include "q7g/topology/ShellIndex.h"

#include <algorithm>

#include "q7g/values/DisjointSets.h"

ShellIndex::ShellIndex(std::span<const SPtr<MbFace>> faces) : m_edges(2 * faces.size()) {
  m_firstUse.reserve(faces.size() + 1);
  m_edgeOfUse.reserve(4 * faces.size());
  m_forwardSurplus.reserve(2 * faces.size());
  m_firstUse.push_back(0);
  for (const SPtr<MbFace>& face : faces) {
    for (const MbLoop& loop : face ? std::span(face->GetLoops()) : std::span<const MbLoop>()) {
      for (const MbOrientedEdge& use : loop.edges) {
        const auto [number, isNew] = m_edges.Add(use.edge.get());
        if (isNew) m_forwardSurplus.push_back(0);
        // Neighbours that agree give 1 - 1 = 0, while two that run the same way give 2 or -2.
        m_forwardSurplus[number] += use.orientation ? 1 : -1;
        m_edgeOfUse.push_back(number);
      }
    }
    // The end of this face's range is the start of the next, hence one entry more than faces; a
    // null face gets an empty range.
    m_firstUse.push_back(static_cast<uint32_t>(m_edgeOfUse.size()));
  }
}

KeyIndex<const MbVertex*> ShellIndex::NumberVertices() const {
  KeyIndex<const MbVertex*> vertices(m_edges.size());
  for (const MbCurveEdge* edge : m_edges) {
    vertices.Add(edge->GetBegVertex().get());
    vertices.Add(edge->GetEndVertex().get());
  }
  return vertices;
}

bool ShellIndex::IsBoundaryFace(uint32_t edge) const {
  const MbCurveEdge& used = *m_edges[edge];
  // A straight edge from a vertex to itself has no length, so a single use of it leaves no gap.
  const bool isPole = used.IsStraight() && used.GetBegVertex() == used.GetEndVertex();
  return m_forwardSurplus[edge] != 0 && !isPole;
}

bool ShellIndex::HasBoundary() const {
  for (uint32_t edge = 0; edge < m_edges.size(); ++edge) {
    if (m_forwardSurplus[edge] != 0 && IsBoundaryFace(edge)) return true;
  }
  return false;
}

std::vector<uint32_t> ShellIndex::NumberParts() const {
  const auto faceCount = static_cast<uint32_t>(m_firstUse.size() - 1);
  DisjointSets parts(faceCount);
  MbPoolVector<uint32_t> firstFace(m_edges.size(), UINT32_MAX);
  for (uint32_t face = 0; face < faceCount; ++face) {
    for (const uint32_t edge : EdgesOfFace(face)) {
      // Faces come in ascending order, so the first user of an edge stays here and each later one
      // joins it.
      firstFace[edge] = std::min(firstFace[edge], face);
      parts.Join(firstFace[edge], face);
    }
  }
  KeyIndex<uint32_t> roots;
  std::vector<uint32_t> numbers(faceCount);
  for (uint32_t face = 0; face < faceCount; ++face) numbers[face] = roots.Add(parts.Find(face)).first;
  return numbers;
}
