#pragma once

#include <span>
#include <vector>

#include "q7g/topology/Face.h"
#include "q7g/values/KeyIndex.h"
#include "q7g/values/PoolAllocator.h"

// Numbers the distinct edges of some faces in the order of first use, and tells which faces use them.
// Edges do not know their faces, since several shells may share them.
class ShellIndex {
 public:
  // A null face counts as one without edges.
  explicit ShellIndex(std::span<const SPtr<MbFace>> faces);

  const KeyIndex<const MbCurveEdge*>& Edges() const { return m_edges; }
  // The edge number of each use by one face, loop after loop.
  std::span<const uint32_t> EdgesOfFace(size_t face) const {
    return std::span(m_edgeOfUse).subspan(m_firstUse[face], m_firstUse[face + 1] - m_firstUse[face]);
  }
  // The vertices in the order of the edges, begin before end.
  KeyIndex<const MbVertex*> NumberVertices() const;

  // An edge that is not used equally often in both directions lies on the rim of the shell.
  bool IsBoundaryFace(uint32_t edge) const;
  bool HasBoundary() const;
  // For each face the number of its part, from 0: faces that share an edge belong to one part.
  std::vector<uint32_t> NumberParts() const;

 private:
  KeyIndex<const MbCurveEdge*> m_edges;
  MbPoolVector<uint32_t> m_edgeOfUse;
  MbPoolVector<uint32_t> m_firstUse;
  MbPoolVector<int32_t> m_forwardSurplus;
};
