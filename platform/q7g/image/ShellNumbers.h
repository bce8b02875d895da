#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "q7g/topology/Face.h"

// The numbers by which an image's faces name their edges, and its edges their vertices: edges in the order of first
// use by the faces' loops, vertices in the order of the edges, begin before end. `ShellIndex` numbers the same way;
// this form only numbers, in tables sized once for the whole shell, since the writer does it for every solid.
namespace q7g::image {

// Numbers distinct objects from 0 in the order in which they are first added, up to the count given at the start. Fewer
// than half of the slots are ever taken, and there are two at least, so that the shift stays below 64.
template <class T>
class FirstUseNumbers {
 public:
  FirstUseNumbers() = default;
  explicit FirstUseNumbers(size_t mostObjects)
      : m_slots(std::bit_ceil(2 * mostObjects + 2), kNone),
        m_mask(m_slots.size() - 1),
        m_shift(64 - std::countr_zero(m_slots.size())),
        m_objects(mostObjects) {}

  // The top bits of the product depend on all bits of the address, also where its lowest are the allocator's zeros.
  uint32_t Add(const T* object) {
    size_t slot = (std::bit_cast<uintptr_t>(object) * kGoldenRatio) >> m_shift;
    for (; m_slots[slot] != kNone; slot = (slot + 1) & m_mask) {
      if (m_objects[m_slots[slot]] == object) return m_slots[slot];
    }
    m_objects[m_count] = object;
    return m_slots[slot] = m_count++;
  }
  std::span<const T* const> Objects() const { return std::span(m_objects).first(m_count); }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  static constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;

  std::vector<uint32_t> m_slots;
  size_t m_mask = 0;
  int m_shift = 0;
  std::vector<const T*> m_objects;
  uint32_t m_count = 0;
};

class ShellNumbers {
 public:
  // The faces are not null.
  explicit ShellNumbers(const std::vector<SPtr<MbFace>>& faces) : ShellNumbers(faces, UseCount(faces)) {}

  std::span<const MbCurveEdge* const> Edges() const { return m_edges.Objects(); }
  std::span<const MbVertex* const> Vertices() const { return m_vertices.Objects(); }
  // The edge number of each use, face after face, loop after loop.
  const std::vector<uint32_t>& EdgeOfUse() const { return m_edgeOfUse; }
  // The numbers of the begin and end vertex of each edge.
  const std::vector<std::array<uint32_t, 2>>& VerticesOfEdge() const { return m_verticesOfEdge; }

 private:
  ShellNumbers(const std::vector<SPtr<MbFace>>& faces, size_t useCount) : m_edges(useCount), m_edgeOfUse(useCount) {
    size_t use = 0;
    for (const SPtr<MbFace>& face : faces) {
      for (const MbLoop& loop : face->GetLoops()) {
        for (const MbOrientedEdge& oriented : loop.edges) m_edgeOfUse[use++] = m_edges.Add(oriented.edge.get());
      }
    }
    m_vertices = FirstUseNumbers<MbVertex>(2 * Edges().size());
    m_verticesOfEdge.resize(Edges().size());
    for (size_t edge = 0; edge < Edges().size(); ++edge) {
      m_verticesOfEdge[edge] = {m_vertices.Add(Edges()[edge]->GetBegVertex().get()),
                                m_vertices.Add(Edges()[edge]->GetEndVertex().get())};
    }
  }

  static size_t UseCount(const std::vector<SPtr<MbFace>>& faces) {
    size_t count = 0;
    for (const SPtr<MbFace>& face : faces) {
      for (const MbLoop& loop : face->GetLoops()) count += loop.edges.size();
    }
    return count;
  }

  FirstUseNumbers<MbCurveEdge> m_edges;
  std::vector<uint32_t> m_edgeOfUse;
  FirstUseNumbers<MbVertex> m_vertices;
  std::vector<std::array<uint32_t, 2>> m_verticesOfEdge;
};

}  // namespace q7g::image
