#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "q7g/values/Box.h"

namespace planar {

using Index = uint32_t;
inline constexpr Index kNone = ~Index{0};

using Points = std::vector<MbCartPoint3D>;

// The indices from `begin` up to, and without, `end`.
struct Range {
  Index begin = 0;
  Index end = 0;

  Index Size() const { return end - begin; }
  template <class T>
  std::span<const T> Of(const std::vector<T>& items) const {
    return {items.data() + begin, Size()};
  }
};

template <class Container>
Index Count(const Container& items) {
  return static_cast<Index>(items.size());
}

struct Plane {
  MbCartPoint3D origin;
  // A unit vector, pointing out of the solid.
  MbVector3D normal;

  double Height(const MbCartPoint3D& point) const { return Dot(point - origin, normal); }
};

// Where a face comes from. The pieces of a face keep it.
struct Source {
  // The caller's own number for the face.
  Index face = 0;
  bool isReversed = false;
};

// Seen from outside, the face lies to the left of each of its loops. The outer loop comes first.
struct Face {
  Plane plane;
  Source source;
  Range loops;
};

// Planar faces over points that are kept elsewhere.
struct IndexedFaces {
  std::vector<Face> faces;
  std::vector<Range> loops;
  // The points of all loops, one loop after the other.
  std::vector<Index> corners;

  void BeginFace(const Plane& plane, Source source) { faces.push_back({plane, source, {Count(loops), Count(loops)}}); }
  // Makes the corners pushed since the last loop a loop of the last face.
  void EndLoop() {
    loops.push_back({loops.empty() ? 0 : loops.back().end, Count(corners)});
    faces.back().loops.end = Count(loops);
  }
  void AddLoop(std::span<const Index> loop) {
    corners.insert(corners.end(), loop.begin(), loop.end());
    EndLoop();
  }
  // Adds a face of `other`, whose corners refer to the same points.
  void AddFace(const IndexedFaces& other, const Face& face);
  void Reserve(size_t faceCount, size_t cornerCount);
  // Turns the faces from `firstFace` on inside out.
  void Reverse(Index firstFace = 0);

  Range CornerRange(const Face& face) const { return {loops[face.loops.begin].begin, loops[face.loops.end - 1].end}; }
  std::span<const Index> CornersOf(const Face& face) const { return CornerRange(face).Of(corners); }

  // Calls `visit(from, to)` with the points of every side of the face.
  template <class Visit>
  void ForEachSide(const Face& face, Visit&& visit) const {
    for (const Range& loop : face.loops.Of(loops)) {
      Index from = corners[loop.end - 1];
      for (const Index to : loop.Of(corners)) {
        visit(from, to);
        from = to;
      }
    }
  }

  // Every side is met as often forwards as backwards.
  bool IsClosed() const;
};

// No face is without a loop, and no loop without a corner.
struct Polyhedron : IndexedFaces {
  Points points;

  MbCube Box() const;
  double Area() const;
  double Volume() const;
  // Adds the faces of `other` as a lump of their own.
  void Append(const Polyhedron& other);
  void DropUnusedPoints();
};

}  // namespace planar
