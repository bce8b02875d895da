#include "q7g/meshing/PolygonTriangulator.h"

#include <algorithm>

namespace q7g {
namespace {

// A corner that turns by less than this (a sine, squared) would give a sliver if it were cut off.
constexpr double kLeastTurnSquared = 1e-8;
// Each corner of an inner loop is checked against each side of the outer one; beyond this many checks the general
// way is the faster.
constexpr size_t kMostRingChecks = 1 << 14;

double TwiceArea(const MbCartPoint& a, const MbCartPoint& b, const MbCartPoint& c) { return Cross(b - a, c - a); }

inline double TwiceArea(std::span<const MbCartPoint> loop) {
  double area = 0;
  for (size_t i = 2; i < loop.size(); ++i) area += TwiceArea(loop[0], loop[i - 1], loop[i]);
  return area;
}

// The side from a to b, with what the test of a turn at b needs of it.
class Side {
 public:
  Side(const MbCartPoint& a, const MbCartPoint& b)
      : m_from(a), m_to(b), m_along(b - a), m_leastTurnSquared(kLeastTurnSquared * Distance2(a, b)) {}

  // Whether going on to c turns clearly, counterclockwise or clockwise.
  bool TurnsClearlyTo(const MbCartPoint& c, bool clockwise) const {
    const double twiceArea = Cross(m_along, c - m_from);
    const double turn = clockwise ? -twiceArea : twiceArea;
    return turn > 0 && turn * turn > m_leastTurnSquared * Distance2(m_to, c);
  }

 private:
  const MbCartPoint &m_from, &m_to;
  MbVector m_along;
  double m_leastTurnSquared;
};

inline bool TurnsClearly(const MbCartPoint& a, const MbCartPoint& b, const MbCartPoint& c, bool clockwise) {
  return Side(a, b).TurnsClearlyTo(c, clockwise);
}

bool IsBefore(const MbCartPoint& a, const MbCartPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// A star turns the same way at every corner too, but changes its direction more than twice.
bool IsStrictlyConvex(std::span<const MbCartPoint> loop, bool clockwise) {
  const MbCartPoint* first = &loop[loop.size() - 2];
  const MbCartPoint* middle = &loop.back();
  int reversals = 0;
  for (const MbCartPoint& last : loop) {
    if (!TurnsClearly(*first, *middle, last, clockwise)) return false;
    reversals += IsBefore(*first, *middle) != IsBefore(*middle, last);
    first = middle;
    middle = &last;
  }
  return reversals == 2;
}

bool AreFinite(std::span<const MbCartPoint> points) {
  return std::ranges::all_of(points, [](const MbCartPoint& p) { return IsFinite(p); });
}

}  // namespace

void PolygonTriangulator::RingLoop::Assign(std::span<const MbCartPoint> loop, uint32_t offset, bool clockwise,
                                           size_t positions) {
  size = loop.size();
  points.resize(positions);
  indices.resize(positions);
  size_t position = clockwise ? size - 1 : 0;
  for (size_t i = 0; i < positions; ++i) {
    points[i] = loop[position];
    indices[i] = offset + static_cast<uint32_t>(position);
    if (clockwise) {
      position = position > 0 ? position - 1 : size - 1;
    } else {
      position = position + 1 < size ? position + 1 : 0;
    }
  }
}

std::span<const IndexTriangle> PolygonTriangulator::Triangulate(std::span<const MbCartPoint> loop) {
  const auto end = static_cast<uint32_t>(loop.size());
  return Triangulate(loop, {&end, 1});
}

std::span<const IndexTriangle> PolygonTriangulator::Triangulate(std::span<const MbCartPoint> points,
                                                                std::span<const uint32_t> loopEnds) {
  m_triangles.clear();
  m_delaunay.Clear();
  if (points.size() < 3 || !AreFinite(points)) return {};
  if (loopEnds.size() != 1) {
    if (loopEnds.size() != 2 || !TriangulateRing(points, loopEnds[0])) TriangulateAny(points, loopEnds);
    return m_triangles;
  }

  const auto count = static_cast<uint32_t>(points.size());
  const double area = TwiceArea(points);
  const bool clockwise = area < 0;
  if (std::array<IndexTriangle, 2> quadrangle; count == 4 && TriangulateQuadrangle(points.first<4>(), quadrangle)) {
    m_triangles.assign(quadrangle.begin(), quadrangle.end());
    return m_triangles;
  }
  if (count == 3 || IsStrictlyConvex(points, clockwise)) {
    TriangulateConvex(count, clockwise);
    return m_triangles;
  }
  TriangulateAny(points, loopEnds);
  // A loop without area still joins its neighbours.
  if (m_triangles.empty() && area == 0) TriangulateConvex(count, false);
  return m_triangles;
}

bool PolygonTriangulator::TriangulateQuadrangle(std::span<const MbCartPoint, 4> loop,
                                                std::array<IndexTriangle, 2>& triangles) {
  const bool clockwise = TwiceArea(loop) < 0;
  const auto cutsOff = [&](uint32_t corner) {
    return TurnsClearly(loop[(corner + 3) % 4], loop[corner], loop[(corner + 1) % 4], clockwise);
  };
  const auto oriented = [clockwise](uint32_t a, uint32_t b, uint32_t c) {
    return clockwise ? IndexTriangle{a, c, b} : IndexTriangle{a, b, c};
  };
  const uint32_t shorter = Distance2(loop[0], loop[2]) <= Distance2(loop[1], loop[3]) ? 0 : 1;
  for (const uint32_t start : {shorter, 1 - shorter}) {
    const uint32_t last = (start + 3) % 4;
    if (!cutsOff(start + 1) || !cutsOff(last)) continue;
    triangles = {oriented(start, start + 1, start + 2), oriented(start, start + 2, last)};
    return true;
  }
  return false;
}

// A hollow section: two strictly convex loops, one well inside the other, stitched by a strip that walks round
// both. Every triangle turns clearly counterclockwise and the strip's sides are the two loops, so the triangles
// cover the ring once; where a triangle would not, the general way takes over.
bool PolygonTriangulator::TriangulateRing(std::span<const MbCartPoint> points, uint32_t split) {
  const std::span<const MbCartPoint> first = points.first(split), second = points.subspan(split);
  if (first.size() < 3 || second.size() < 3) return false;
  if (first.size() * second.size() > kMostRingChecks) return false;
  const double firstArea = TwiceArea(first), secondArea = TwiceArea(second);
  const bool firstOutside = std::abs(firstArea) >= std::abs(secondArea);
  const std::span<const MbCartPoint> outerLoop = firstOutside ? first : second,
                                     innerLoop = firstOutside ? second : first;
  const bool outerClockwise = (firstOutside ? firstArea : secondArea) < 0;
  const bool innerClockwise = (firstOutside ? secondArea : firstArea) < 0;
  if (!IsStrictlyConvex(outerLoop, outerClockwise) || !IsStrictlyConvex(innerLoop, innerClockwise)) return false;
  // The walk starts anywhere on the outer loop and goes once round it, and once round the inner one from its first
  // point; each step reads one point ahead.
  RingLoop &outer = m_outer, &inner = m_inner;
  outer.Assign(outerLoop, firstOutside ? 0 : split, outerClockwise, 2 * outerLoop.size() + 1);
  inner.Assign(innerLoop, firstOutside ? split : 0, innerClockwise, innerLoop.size() + 2);
  // Every inner point lies well inside each side of the outer loop.
  for (size_t i = 0; i < outer.size; ++i) {
    const Side side(outer.At(i), outer.At(i + 1));
    for (size_t k = 0; k < inner.size; ++k) {
      if (!side.TurnsClearlyTo(inner.At(k), false)) return false;
    }
  }

  size_t o = 0, h = 0;
  for (size_t i = 1; i < outer.size; ++i) {
    if (Distance2(outer.At(i), inner.At(0)) < Distance2(outer.At(o), inner.At(0))) o = i;
  }
  const size_t outerEnd = o + outer.size, innerEnd = inner.size;
  while (o < outerEnd || h < innerEnd) {
    const MbCartPoint &a = outer.At(o), &b = outer.At(o + 1), &c = inner.At(h), &d = inner.At(h + 1);
    const bool alongOuter = o < outerEnd && TurnsClearly(a, b, c, false);
    const bool alongInner = h < innerEnd && TurnsClearly(d, c, a, false);
    if (!alongOuter && !alongInner) {
      m_triangles.clear();
      return false;
    }
    if (alongOuter && (!alongInner || Distance2(b, c) <= Distance2(a, d))) {
      Add(outer.IndexAt(o), outer.IndexAt(o + 1), inner.IndexAt(h), false);
      ++o;
    } else {
      Add(outer.IndexAt(o), inner.IndexAt(h + 1), inner.IndexAt(h), false);
      ++h;
    }
  }
  return true;
}

// Cuts off every second corner, round after round, which avoids the slivers of a fan.
void PolygonTriangulator::TriangulateConvex(uint32_t count, bool clockwise) {
  for (uint32_t stride = 1; 2 * stride < count; stride *= 2) {
    for (uint32_t first = 0; first + stride < count; first += 2 * stride) {
      const uint32_t last = first + 2 * stride;
      Add(first, first + stride, last < count ? last : 0, clockwise);
    }
  }
}

void PolygonTriangulator::TriangulateAny(std::span<const MbCartPoint> points, std::span<const uint32_t> loopEnds) {
  m_delaunay.Start(points);
  uint32_t begin = 0;
  for (const uint32_t end : loopEnds) {
    for (uint32_t i = begin; i < end; ++i) m_delaunay.AddBoundary(i, i + 1 < end ? i + 1 : begin);
    begin = end;
  }
  m_delaunay.SelectEnclosed();
  m_delaunay.AppendTriangles(m_triangles);
}

void PolygonTriangulator::Add(uint32_t a, uint32_t b, uint32_t c, bool reversed) {
  m_triangles.push_back(reversed ? IndexTriangle{a, c, b} : IndexTriangle{a, b, c});
}

}  // namespace q7g
