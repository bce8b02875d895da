#pragma once

#include <span>

#include "q7g/construction/Section.h"
#include "q7g/model/Solid.h"
#include "q7g/values/Result.h"

// Gathers the faces of a sweep, step by step. Each step joins two sections whose rings have equally many edges, and
// runs along their normals.
class Sweeper {
 public:
  // Each edge of `to` lies along the direction from its edge in `from`.
  void Extrude(const Section& from, const Section& to, const MbVector3D& direction);
  // `to` is the section that `Turned` gives, or for a full turn `from` itself.
  void Revolve(const Section& from, const Section& to, const MbAxis3D& axis, double angle);
  // Through all the sections, smoothly and evenly: in straight lines when there are two.
  void Skin(std::span<const Section> stations);

  // Closes both ends, unless the section is open.
  void Cap(const Section& start, const Section& end);
  MbResultType Finish(const MbSNameMaker& names, SPtr<MbSolid>& result);

  // The section turned about the axis. It shares the vertices and edges that lie on the axis.
  static Section Turned(const Section& section, const MbAxis3D& axis, double angle);

 private:
  struct Side {
    SPtr<MbSurface> surface;
    bool sameSense = true;
  };

  static Side ExtrudedSide(const MbCurveEdge& edge, const MbVector3D& direction);
  static Side RevolvedSide(const MbCurveEdge& edge, const MbAxis3D& axis, double angle);
  static Side SkinnedSide(std::span<const MbCurveEdge* const> stations);
  // `railOf` gives by the number of a vertex its path, or null if it stays; `sideOf` by that of an edge its surface, or
  // null if it stays.
  template <class RailOf, class SideOf>
  void Join(const Ring& from, const Ring& to, const RailOf& railOf, const SideOf& sideOf);

  std::vector<SPtr<MbFace>> m_faces;
  // Those of the ring being joined, kept between rings for their room.
  std::vector<SPtr<MbCurveEdge>, MbPoolAllocator<SPtr<MbCurveEdge>>> m_rails;
  bool m_closed = true;
  bool m_runsBackwards = false;
};
