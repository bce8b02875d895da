#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "q7g/topology/Face.h"

// The numbers by which an image's faces name their edges, and its edges their vertices: edges in the order of first
// use by the faces' loops, vertices in the order of the edges, begin before end. `ShellIndex` numbers the same way;
// this form only numbers, in tables sized once for the whole shell, since the writer does it for every solid.
namespace q7g::image {

// Numbers distinct objects from 0 in the order in which they are first added, up to the count given at the start.
template <class T>
class FirstUseNumbers {
 public:
  explicit FirstUseNumbers(size_t mostObjects)
      : m_slots(std::bit_ceil(2 * mostObjects + 1), kNone), m_shift(64 - std::countr_zero(m_slots.size())) {
    m_objects.reserve(mostObjects);
  }

  uint32_t Add(const T* object) {
    uint32_t& slot = m_slots[SlotOf(object)];
    if (slot == kNone) {
      slot = static_cast<uint32_t>(m_objects.size());
      m_objects.push_back(object);
    }
    return slot;
  }
  const std::vector<const T*>& Objects() const { return m_objects; }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  static constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;

  // The top bits of the product depend on all bits of the address, also where its lowest are the allocator's zeros.
  size_t SlotOf(const T* object) const {
    size_t slot = (std::bit_cast<uintptr_t>(object) * kGoldenRatio) >> m_shift;
    while (m_slots[slot] != kNone && m_objects[m_slots[slot]] != object) slot = (slot + 1) & (m_slots.size() - 1);
    return slot;
  }

  std::vector<uint32_t> m_slots;
  int m_shift;
  std::vector<const T*> m_objects;
};

class ShellNumbers {
 public:
  // The faces are not null.
  explicit ShellNumbers(const std::vector<SPtr<MbFace>>& faces) : ShellNumbers(faces, UseCount(faces)) {}

  const std::vector<const MbCurveEdge*>& Edges() const { return m_edges.Objects(); }
  const std::vector<const MbVertex*>& Vertices() const { return m_vertices.Objects(); }
  // The edge number of each use, face after face, loop after loop.
  const std::vector<uint32_t>& EdgeOfUse() const { return m_edgeOfUse; }
  // The numbers of the begin and end vertex of each edge.
  const std::vector<std::array<uint32_t, 2>>& VerticesOfEdge() const { return m_verticesOfEdge; }

 private:
  ShellNumbers(const std::vector<SPtr<MbFace>>& faces, size_t useCount)
      : m_edges(useCount), m_edgeOfUse(NumberEdges(faces, useCount)), m_vertices(2 * Edges().size()) {
    m_verticesOfEdge.reserve(Edges().size());
    for (const MbCurveEdge* edge : Edges()) {
      m_verticesOfEdge.push_back({m_vertices.Add(edge->GetBegVertex().get()), m_vertices.Add(edge->GetEndVertex().get())});
    }
  }

  static size_t UseCount(const std::vector<SPtr<MbFace>>& faces) {
    size_t count = 0;
    for (const SPtr<MbFace>& face : faces) {
      for (const MbLoop& loop : face->GetLoops()) count += loop.edges.size();
    }
    return count;
  }

  std::vector<uint32_t> NumberEdges(const std::vector<SPtr<MbFace>>& faces, size_t useCount) {
    std::vector<uint32_t> edgeOfUse;
    edgeOfUse.reserve(useCount);
    for (const SPtr<MbFace>& face : faces) {
      for (const MbLoop& loop : face->GetLoops()) {
        for (const MbOrientedEdge& use : loop.edges) edgeOfUse.push_back(m_edges.Add(use.edge.get()));
      }
    }
    return edgeOfUse;
  }

  FirstUseNumbers<MbCurveEdge> m_edges;
  std::vector<uint32_t> m_edgeOfUse;
  FirstUseNumbers<MbVertex> m_vertices;
  std::vector<std::array<uint32_t, 2>> m_verticesOfEdge;
};

}  // namespace q7g::image
