#pragma once

#include <span>
#include <vector>

#include "q7g/model/Solid.h"
#include "q7g/surfaces/SweptData.h"
#include "q7g/topology/Face.h"
#include "q7g/values/PoolAllocator.h"

// A piece of a contour in space, as much of it as its edge keeps: the ends, and the curve unless it is straight.
struct RingPiece {
  MbCartPoint3D start;
  MbCartPoint3D end;
  SPtr<MbCurve3D> curve;

  static RingPiece Of(const SPtr<MbCurve3D>& curve);
  // The ends as the segment from `a` to `b` gives them.
  static RingPiece Straight(const MbCartPoint3D& a, const MbCartPoint3D& b);
  bool IsStraight() const { return !curve; }
};

// The edges of one contour at one station of a sweep. Edge i runs from vertex i to the next.
struct Ring {
  // Most rings live only while their sweep is built, and most have few edges, which they keep inside.
  MbSmallVector<SPtr<MbVertex>, 8> vertices;
  MbSmallVector<SPtr<MbCurveEdge>, 8> edges;

  // Through the pieces in order; a closed ring has as many vertices as edges, an open one has one more.
  static Ring Through(std::span<const RingPiece> pieces, bool closed);
  static Ring Through(const std::vector<SPtr<MbCurve3D>>& pieces, bool closed);

  size_t Next(size_t index) const { return index + 1 < vertices.size() ? index + 1 : 0; }
  bool IsClosed() const { return vertices.size() == edges.size(); }
  // The matrix may be a projection, as long as it does not flatten the ring.
  Ring Transformed(const MbMatrix3D& matrix) const;
  // Adds the image of an edge between the vertices that this ring already has.
  void AddImageOf(const MbCurveEdge& edge, const MbMatrix3D& matrix);
  // Along the ring, or against it.
  MbLoop ToLoop(bool along = true) const;
};

// One connected region of a section: an outer ring that runs counter-clockwise about the normal and holes that run
// clockwise, or a single open ring.
struct Section {
  MbCartPoint3D origin;
  MbVector3D normal;
  std::vector<Ring, MbPoolAllocator<Ring>> rings;

  bool IsClosed() const { return rings.front().IsClosed(); }
  MbCube GetBox() const;
  // For a matrix that keeps angles.
  Section Moved(const MbMatrix3D& matrix) const;
  // Seen from the other side: the normal and the rings reversed.
  Section Reversed() const;

  // The faces that close a sweep which leaves, and which reaches, the section along its normal.
  SPtr<MbFace> StartCap() const;
  SPtr<MbFace> EndCap() const;
};

// Makes a chain of curves run the other way.
void Reverse(std::vector<SPtr<MbCurve3D>>& pieces);

// The smooth pieces of a contour in space, counter-clockwise in the placement or clockwise. None without an area.
std::vector<SPtr<MbCurve3D>> OrientedPieces(const MbContour& contour, const MbPlacement3D& placement,
                                            bool counterClockwise);

// A region of a section worked out in its own plane, before it is placed: for each ring, outline first, the smooth
// pieces of its contour and whether the ring runs against them. This is what all the sweeps of one profile share.
struct SectionPlan {
  struct Contour {
    std::vector<SPtr<MbCurve>> pieces;
    bool reversed = false;
  };
  std::vector<Contour> rings;
  bool closed = true;
  // The layout of every prism that an extrusion makes of this region alone, shared by all of them: null unless each
  // ring is closed and made of segments.
  std::shared_ptr<const MbPrismLayout> prism;

  // The section that `MakeSections` gives for the region in that placement.
  Section Placed(const MbPlacement3D& placement) const;
};

// The regions that have an extent. With a thickness, each contour gives the outline of a wall.
std::vector<Section> MakeSections(const MbSweptData& data, const SweptValuesAndSides& wall = {});
// The same in two steps: the plans of those regions, whatever their placements, and then their sections, all in one
// placement. None for a singular placement.
std::vector<SectionPlan> PlanSections(const MbSweptData& data, const SweptValuesAndSides& wall = {});
std::vector<Section> PlaceSections(std::span<const SectionPlan> plans, const MbPlacement3D& placement);
