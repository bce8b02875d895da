/*
 * Edits and measures faces that refer to shared points by index. Closedness is judged by indices
 * alone, so coincident points with different indices do not join faces. Areas and volumes both
 * rest on the area vector of a face, whose direction follows the order of its corners.
 */
#include "q7g/booleans/Polyhedron.h"

#include <algorithm>

#include "q7g/values/KeyIndex.h"

namespace planar {
namespace {

// The finaliser of SplitMix64.
uint64_t HashOfSide(Index from, Index to) {
  uint64_t hash = DirectedKey(from, to);
  hash = (hash ^ hash >> 30) * 0xbf58476d1ce4e5b9;
  hash = (hash ^ hash >> 27) * 0x94d049bb133111eb;
  return hash ^ hash >> 31;
}

// Holes run the other way round and so subtract. For a square of side 2 the cross products from
// the first corner are 0, 4, 4 and 0, which gives an area of 4.
MbVector3D AreaVector(const Polyhedron& shape, const Face& face) {
  const MbCartPoint3D& pivot = shape.points[shape.CornersOf(face).front()];
  MbVector3D sum;
  shape.ForEachSide(face,
                    [&](Index from, Index to) { sum += Cross(shape.points[from] - pivot, shape.points[to] - pivot); });
  return sum / 2;
}

}  // namespace

// `other` must be a different object, since its corners are read while those of this one grow.
void IndexedFaces::AddFace(const IndexedFaces& other, const Face& face) {
  BeginFace(face.plane, face.source);
  for (const Range& loop : face.loops.Of(other.loops)) AddLoop(loop.Of(other.corners));
}

void IndexedFaces::Reserve(size_t faceCount, size_t cornerCount) {
  faces.reserve(faceCount);
  loops.reserve(faceCount);
  corners.reserve(cornerCount);
}

void IndexedFaces::Reverse(Index firstFace) {
  for (Face& face : std::span(faces).subspan(firstFace)) {
    face.plane.normal = -face.plane.normal;
    face.source.isReversed = !face.source.isReversed;
    for (const Range& loop : face.loops.Of(loops)) {
      // The corners turn along with the normal, or the face would no longer lie to the left of its
      // loops.
      std::reverse(corners.begin() + loop.begin, corners.begin() + loop.end);
    }
  }
}

// Opposite sides cancel in the sum; unmatched ones do so with a chance of one in 2^64.
bool IndexedFaces::IsClosed() const {
  uint64_t sum = 0;
  for (const Face& face : faces) {
    // The sum wraps around, which is harmless for unsigned numbers. Without faces it is zero, so
    // an empty set counts as closed.
    ForEachSide(face, [&](Index from, Index to) { sum += HashOfSide(from, to) - HashOfSide(to, from); });
  }
  return sum == 0;
}

// Points that no corner uses count too.
MbCube Polyhedron::Box() const {
  MbCube box;
  for (const MbCartPoint3D& point : points) box.Add(point);
  return box;
}

double Polyhedron::Area() const {
  double area = 0;
  for (const Face& face : faces) area += AreaVector(*this, face).Length();
  return area;
}

double Polyhedron::Volume() const {
  double sum = 0;
  // Adds up pyramids with their tip in the first point, which gives a volume only for a closed
  // shape, and a negative one if it is inside out. In a unit cube the three faces at that point
  // add 0 and the others 1 each, so 3 / 3 = 1.
  for (const Face& face : faces) sum += Dot(AreaVector(*this, face), points[CornersOf(face).front()] - points.front());
  return sum / 3;
}

void Polyhedron::Append(const Polyhedron& other) {
  const Index firstCorner = Count(corners);
  for (const Face& face : other.faces) AddFace(other, face);
  // The shift has to come before the points are added, while their count is still the old one:
  // with 8 points, corner 3 becomes 11. Points are not merged, even where they coincide.
  for (Index& corner : std::span(corners).subspan(firstCorner)) corner += Count(points);
  points.insert(points.end(), other.points.begin(), other.points.end());
}

void Polyhedron::DropUnusedPoints() {
  std::vector<Index> renumbered(points.size(), kNone);
  Points used;
  used.reserve(points.size());
  // Points are renumbered in the order of first use, so corners 5, 2, 5 become 0, 1, 0.
  for (Index& corner : corners) {
    if (renumbered[corner] == kNone) {
      renumbered[corner] = Count(used);
      used.push_back(points[corner]);
    }
    corner = renumbered[corner];
  }
  points = std::move(used);
}

}  // namespace planar
