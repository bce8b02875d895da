#pragma once

#include <vector>

#include "q7g/surfaces/Surface.h"
#include "q7g/topology/Attributes.h"
#include "q7g/topology/Edge.h"
#include "q7g/values/SmallVector.h"

class MbPlane;

// A closed chain of edges. Seen from the side to which its face's normal points, the face lies to its left.
struct MbLoop {
  // Most loops are triangles and quadrangles, whose edges need no room of their own.
  using Edges = MbSmallVector<MbOrientedEdge, 4>;
  Edges edges;

  MbLoop Reversed() const;
  // Twice the vector area of the polygon through the vertices.
  MbVector3D GetWinding() const;
  // The polygon of the loop, without a repeated closing point.
  std::vector<MbCartPoint3D> Sample(const MbStepData& step) const;
};

// A piece of a surface, bounded by loops: the outer one first, where there is one. Only a face that covers a closed
// surface whole has none. Faces hold no parameter curves; a periodic face may have a seam edge, used twice, or not.
// Apart from its attributes a face never changes.
class MbFace final : public MbRefItem, public MbAttributeContainer {
 public:
  // Most faces have one loop, which they keep inside. A vector of loops converts.
  using Loops = MbSmallVector<MbLoop, 1>;

  // With `sameSense` the face's normal is the surface's, else its opposite. Throws `std::invalid_argument` when a
  // loop uses a null edge, so that every use of a face's loops has an edge with both of its vertices.
  MbFace(Loops&& loops, SPtr<MbSurface> surface, bool sameSense);

  const Loops& GetLoops() const { return m_loops; }
  const SPtr<MbSurface>& GetSurface() const { return m_surface; }
  bool IsSameSense() const { return m_sameSense; }

  // The surface if it is a plane, else null.
  const MbPlane* GetPlane() const;
  bool IsPlanar() const { return GetPlane() != nullptr; }
  // Planar, and every edge is straight.
  bool IsPolygon() const;
  // The unit normal of a planar face.
  MbVector3D GetPlaneNormal() const;
  // The unit normal at parameters of the surface.
  MbVector3D Normal(const MbCartPoint& uv) const { return m_surface->Normal(uv) * (m_sameSense ? 1 : -1); }

  // Each edge once, in the order of first use.
  std::vector<const MbCurveEdge*> GetEdges() const;
  // The box encloses the face. It is tight for polygons, and for curved faces nearly so.
  void AddYourGabaritTo(MbCube& box) const;

  // Faces on the same edges, with copies of the attributes.
  SPtr<MbFace> Duplicate() const;
  SPtr<MbFace> Reversed() const;
  SPtr<MbFace> WithLoops(Loops loops) const;

 private:
  bool m_sameSense;
  SPtr<MbSurface> m_surface;
  Loops m_loops;
};
