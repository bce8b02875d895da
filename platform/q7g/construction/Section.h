#pragma once

#include <vector>

#include "q7g/surfaces/SweptData.h"
#include "q7g/topology/Face.h"

// The edges of one contour at one station of a sweep. Edge i runs from vertex i to the next.
struct Ring {
  std::vector<SPtr<MbVertex>> vertices;
  std::vector<SPtr<MbCurveEdge>> edges;

  // Through the pieces in order; a closed ring has as many vertices as edges, an open one has one more.
  static Ring Through(const std::vector<SPtr<MbCurve3D>>& pieces, bool closed);

  size_t Next(size_t index) const { return index + 1 < vertices.size() ? index + 1 : 0; }
  bool IsClosed() const { return vertices.size() == edges.size(); }
  // The matrix may be a projection, as long as it does not flatten the ring.
  Ring Transformed(const MbMatrix3D& matrix) const;
  // Adds the image of an edge between the vertices that this ring already has.
  void AddImageOf(const MbCurveEdge& edge, const MbMatrix3D& matrix);
  MbLoop ToLoop() const;
};

// One connected region of a section: an outer ring that runs counter-clockwise about the normal and holes that run
// clockwise, or a single open ring.
struct Section {
  MbCartPoint3D origin;
  MbVector3D normal;
  std::vector<Ring> rings;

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

// The regions that have an extent. With a thickness, each contour gives the outline of a wall.
std::vector<Section> MakeSections(const MbSweptData& data, const SweptValuesAndSides& wall = {});
