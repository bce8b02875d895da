#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "q7g/topology/Face.h"
#include "q7g/values/PoolAllocator.h"

// The numbers by which an image's faces name their edges, and its edges their vertices: edges in the order of first
// use by the faces' loops, vertices in the order of the edges, begin before end. `ShellIndex` numbers the same way;
// this form only numbers, in tables sized once for the whole shell, since the writer does it for every solid.
namespace q7g::image {

// The uses of edges in the shell of a plain member, such as the 72 of an I-section: up to so many, the writer's tables
// take no memory from the pool.
constexpr size_t kFewUses = 128;

// Room for values whose count is known before the first: within the object for up to `kInline` of them, else from the
// job's pool. The room is kept for the next use where it is large enough; the values are left as they are.
template <class T, size_t kInline>
class Scratch {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);

 public:
  Scratch() = default;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() { Release(); }

  // The room is not filled, so that the pages of a large one that the values do not reach are never touched.
  T* Make(size_t count) {
    if (count > m_room) {
      T* const room = MbPoolAllocator<T>().allocate(count);
      Release();
      m_data = room;
      m_room = count;
    }
    return m_data;
  }
  T* data() const { return m_data; }

 private:
  void Release() noexcept {
    if (m_data != m_inline.data()) MbPoolAllocator<T>().deallocate(m_data, m_room);
  }

  std::array<T, kInline> m_inline;
  T* m_data = m_inline.data();
  size_t m_room = kInline;
};

// The slots of a `FirstUseNumbers`, which one that is done with may hand on to the next.
using NumberSlots = Scratch<uint32_t, std::bit_ceil(2 * kFewUses + 2)>;

// Numbers distinct objects from 0 in the order in which they are first added, up to the count given to `Reset`. Fewer
// than half of the slots are ever taken, and there are two at least, so that the shift stays below 64. The slots are
// only read by `Add`: once the last object is added, they may be reset for other numbers.
template <class T>
class FirstUseNumbers {
 public:
  // Slots for `likelyObjects`, which are doubled when more come.
  void Reset(size_t mostObjects, size_t likelyObjects, NumberSlots& slots) {
    m_slots = &slots;
    m_objects.Make(mostObjects);
    m_count = 0;
    MakeSlots(std::bit_ceil(2 * std::min(likelyObjects, mostObjects) + 2));
  }

  // The top bits of the product depend on all bits of the address, also where its lowest are the allocator's zeros.
  uint32_t Add(const T* object) {
    uint32_t* const slots = m_slots->data();
    const T** const objects = m_objects.data();
    size_t slot = SlotOf(object);
    for (; slots[slot] != kNone; slot = (slot + 1) & m_mask) {
      if (objects[slots[slot]] == object) return slots[slot];
    }
    objects[m_count] = object;
    const auto number = static_cast<uint32_t>(m_count++);
    if (2 * m_count < m_mask + 1) {
      slots[slot] = number;
    } else {
      MakeSlots(2 * (m_mask + 1));
      for (size_t i = 0; i < m_count; ++i) Place(static_cast<uint32_t>(i));
    }
    return number;
  }
  std::span<const T* const> Objects() const { return {m_objects.data(), m_count}; }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  static constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;

  void MakeSlots(size_t slotCount) {
    std::fill_n(m_slots->Make(slotCount), slotCount, kNone);
    m_mask = slotCount - 1;
    m_shift = 64 - std::countr_zero(slotCount);
  }
  size_t SlotOf(const T* object) const { return (std::bit_cast<uintptr_t>(object) * kGoldenRatio) >> m_shift; }
  void Place(uint32_t number) {
    uint32_t* const slots = m_slots->data();
    size_t slot = SlotOf(m_objects.data()[number]);
    while (slots[slot] != kNone) slot = (slot + 1) & m_mask;
    slots[slot] = number;
  }

  NumberSlots* m_slots = nullptr;
  Scratch<const T*, kFewUses> m_objects;
  // Not of the slots' type, so that they need not be read again after each slot that is stored.
  size_t m_mask = 0;
  size_t m_shift = 0;
  size_t m_count = 0;
};

class ShellNumbers {
 public:
  // The faces are not null.
  explicit ShellNumbers(const std::vector<SPtr<MbFace>>& faces) {
    const size_t useCount = UseCount(faces);
    // Each edge of a closed shell has two uses, and its vertices number two more than its edges less its faces.
    m_edges.Reset(useCount, useCount / 2, m_slots);
    uint32_t* const edgeOfUse = m_edgeOfUse.Make(useCount);
    size_t use = 0;
    for (const SPtr<MbFace>& face : faces) {
      for (const MbLoop& loop : face->GetLoops()) {
        for (const MbOrientedEdge& oriented : loop.edges) edgeOfUse[use++] = m_edges.Add(oriented.edge.get());
      }
    }
    m_useCount = useCount;
    const std::span<const MbCurveEdge* const> edges = Edges();
    m_vertices.Reset(2 * edges.size(), std::max(edges.size() + 2, faces.size()) - faces.size(), m_slots);
    std::array<uint32_t, 2>* const verticesOfEdge = m_verticesOfEdge.Make(edges.size());
    for (size_t edge = 0; edge < edges.size(); ++edge) {
      verticesOfEdge[edge] = {m_vertices.Add(edges[edge]->GetBegVertex().get()),
                              m_vertices.Add(edges[edge]->GetEndVertex().get())};
    }
  }
  ShellNumbers(const ShellNumbers&) = delete;
  ShellNumbers& operator=(const ShellNumbers&) = delete;

  std::span<const MbCurveEdge* const> Edges() const { return m_edges.Objects(); }
  std::span<const MbVertex* const> Vertices() const { return m_vertices.Objects(); }
  // The edge number of each use, face after face, loop after loop.
  std::span<const uint32_t> EdgeOfUse() const { return {m_edgeOfUse.data(), m_useCount}; }
  // The numbers of the begin and end vertex of each edge.
  std::span<const std::array<uint32_t, 2>> VerticesOfEdge() const { return {m_verticesOfEdge.data(), Edges().size()}; }

 private:
  static size_t UseCount(const std::vector<SPtr<MbFace>>& faces) {
    size_t count = 0;
    for (const SPtr<MbFace>& face : faces) {
      for (const MbLoop& loop : face->GetLoops()) count += loop.edges.size();
    }
    return count;
  }

  NumberSlots m_slots;
  FirstUseNumbers<MbCurveEdge> m_edges;
  Scratch<uint32_t, kFewUses> m_edgeOfUse;
  size_t m_useCount = 0;
  FirstUseNumbers<MbVertex> m_vertices;
  Scratch<std::array<uint32_t, 2>, kFewUses> m_verticesOfEdge;
};

}  // namespace q7g::image
