#pragma once

#include <compare>

#include "q7g/booleans/Polyhedron.h"

namespace planar {

// The axis of the largest component.
int DominantAxis(const MbVector3D& vector);

// Drops one coordinate, as seen from the side to which a normal points.
class Projection {
 public:
  explicit Projection(const MbVector3D& normal);

  MbCartPoint operator()(const MbCartPoint3D& point) const { return {point.*m_first, point.*m_second}; }

 private:
  double MbCartPoint3D::*m_first;
  double MbCartPoint3D::*m_second;
};

// How often the projected loops of a face run counter-clockwise around a point. A point on a side that two faces
// share counts for exactly one of them.
int Winding(const Points& points, const IndexedFaces& shape, const Face& face, const Projection& project,
            const MbCartPoint3D& point);

// Whether a point of the face's plane lies in the face.
inline bool Contains(const Points& points, const IndexedFaces& shape, const Face& face, const MbCartPoint3D& point) {
  return Winding(points, shape, face, Projection(face.plane.normal), point) != 0;
}

// A point of the face, if possible further than `clearance` from its sides, at no simple fraction of any of them.
MbCartPoint3D InnerPoint(const Points& points, const IndexedFaces& shape, const Face& face, double clearance);

struct Side {
  Index from;
  Index to;

  Side Opposite() const { return {to, from}; }
  auto operator<=>(const Side&) const = default;
};

// Joins directed sides that lie in one plane, and meet only in their end points, into faces with holes.
class RegionTracer {
 public:
  explicit RegionTracer(const Points& points);

  void AddSide(Side side) { m_sides.push_back(side); }
  void AddSidesOf(const IndexedFaces& shape, const Face& face);
  // Takes out every side whose opposite is there too, so that the regions on its two hands become one.
  void CancelOpposites();
  // Uses up the sides, adding one face like `model` for each connected region to their left. Sides that end nowhere
  // are dropped. False when the sides bound no regions.
  bool Trace(const Face& model, IndexedFaces& regions);

 private:
  struct Loop {
    Range corners;
    MbRect box;
    double doubleArea = 0;
    // For a hole, the loop around it.
    Index outer = kNone;
  };

  Index NextSide(const Side& arriving) const;
  bool TraceLoop(Index firstSide);
  void MeasureLoop(Range corners);
  bool Encloses(const Loop& outer, Index point) const;
  bool FindOuterLoops();

  const Points& m_points;
  Projection m_project{{0, 0, 1}};
  std::vector<Side> m_sides;
  std::vector<char> m_isUsed;
  std::vector<Index> m_corners;
  std::vector<Loop> m_outers;
  std::vector<Loop> m_holes;
};

}  // namespace planar
