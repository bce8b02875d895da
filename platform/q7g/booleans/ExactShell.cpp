/*
 * Rebuilds a shell on exact surfaces from a faceted result, whose facets are grouped into patches
 * by source face. Vertices are placed first, because a rim is split into edges where vertices
 * stand. The rims then become loops of edges, and the loops bound pieces of the exact faces.
 * Neighbouring faces share an edge through a table that fills up as loops are made. Where a
 * vertex, an edge or a face cannot be made, or the finished shell has a boundary, the result is
 * null.
 */
#include <algorithm>

#include "q7g/booleans/FacetedShells.h"
#include "q7g/booleans/Patches.h"
#include "q7g/booleans/ShellBooleans.h"
#include "q7g/topology/ShellIndex.h"

namespace planar {
namespace {

// A vertex may lie this many tolerances from its surfaces and curves.
constexpr double kVertexSlack = 5;
// Planes whose angle has a smaller sine fix no line.
constexpr double kParallelPlanes = 1e-3;

// A point at which edges of the result end, or may end.
struct Node {
  // The sources of the rims that pass through it, once for each passage.
  std::vector<Index> sources;
  SPtr<MbVertex> vertex;
};

// Adds up the turns of the single sides, since one call of Turn cannot tell more than half a turn.
// Twelve sides of 30 degrees give the full 360, where the turn from the first point to the last
// would be 0.
double TurnAlong(const Cylinder& cylinder, std::span<const MbCartPoint3D> polyline) {
  double turn = 0;
  for (size_t at = 1; at < polyline.size(); ++at) turn += cylinder.Turn(polyline[at - 1], polyline[at]);
  return turn;
}

// Moves a point of some planes onto a cylinder without leaving them.
std::optional<MbCartPoint3D> MoveOnto(const Cylinder& cylinder, std::span<const Plane> planes,
                                      const MbCartPoint3D& point) {
  if (planes.empty()) return std::nullopt;
  for (const Plane& plane : planes) {
    // The line in which two planes meet runs this way, so a move along it leaves neither. The
    // first plane crossed with itself gives zero and is passed over, as are planes nearly parallel
    // to it.
    const MbVector3D direction = Cross(planes.front().normal, plane.normal);
    if (direction.Length() > kParallelPlanes) return cylinder.Pierce(point, direction);
  }
  // With a single direction of plane, the point keeps its angle about the axis and slides within
  // the plane to the section curve.
  const SPtr<MbArc3D> section = cylinder.Section(planes.front(), point, Math::kTwoPi);
  return section ? std::optional(section->GetStartPoint()) : std::nullopt;
}

class ShellRestorer {
 public:
  ShellRestorer(const FacetedShells& shells, const Points& points, double tolerance)
      : m_shells(shells),
        m_points(points),
        m_tolerance(tolerance),
        m_slack(kVertexSlack * tolerance),
        m_nodes(points.size()) {}

  SPtr<MbFaceShell> Restore(std::vector<Patch>& patches) {
    if (!PlaceVertices(patches)) return nullptr;
    std::vector<SPtr<MbFace>> faces;
    for (Patch& patch : patches) {
      faces.push_back(MakeFace(patch));
      if (!faces.back()) return nullptr;
    }
    // The test comes before the faces are moved into the shell.
    return ShellIndex(faces).HasBoundary() ? nullptr : MakeSPtr<MbFaceShell>(std::move(faces), true);
  }

 private:
  const FacetedFace& FaceOf(Index source) const { return m_shells.Faces()[source]; }

  // Gathers the sources at all points before it judges any, as the number of passages decides what
  // is a corner.
  bool PlaceVertices(std::span<const Patch> patches) {
    for (const Patch& patch : patches) {
      for (const std::vector<RimSide>& rim : patch.rims) {
        for (const RimSide& side : rim) m_nodes[side.point].sources.push_back(patch.source.face);
      }
    }
    const auto isPlanar = [&](Index source) { return FaceOf(source).exact->IsPlanar(); };
    for (Index point = 0; point < m_nodes.size(); ++point) {
      Node& node = m_nodes[point];
      if (node.sources.empty()) continue;
      node.vertex = m_shells.VertexAt(m_points[point]);
      // A point between just two faces, one of them curved, is a mere facet corner on a smooth
      // edge and gets no vertex. With a third passage, or between planes alone, the edge must end
      // there.
      const bool isCorner = node.sources.size() > 2 || std::ranges::all_of(node.sources, isPlanar);
      if (!node.vertex && isCorner && !PlaceVertex(point)) return false;
    }
    return true;
  }

  // Where facets met, the exact surfaces meet nearby.
  bool PlaceVertex(Index point) {
    std::vector<Plane> planes;
    std::vector<const Cylinder*> cylinders;
    for (const Index source : m_nodes[point].sources) {
      const FacetedFace& face = FaceOf(source);
      if (face.IsFreeForm()) return false;
      face.cylinder ? cylinders.push_back(&*face.cylinder) : planes.push_back(PlaneOf(*face.exact));
    }
    std::optional<MbCartPoint3D> place = m_points[point];
    // Reads `place` by reference, so the same test serves before the move and after it.
    const auto missed = [&](const Cylinder* cylinder) { return cylinder->Gap(*place) > m_tolerance; };
    if (const auto cylinder = std::ranges::find_if(cylinders, missed); cylinder != cylinders.end()) {
      place = MoveOnto(**cylinder, planes, *place);
      const auto left = [&](const Plane& plane) { return std::abs(plane.Height(*place)) > m_slack; };
      // One move may serve one cylinder and spoil another, so every surface is tested again.
      // Cylinders must be met to the tolerance, while planes have the wider slack.
      if (!place || std::ranges::any_of(cylinders, missed) || std::ranges::any_of(planes, left)) return false;
    }
    m_nodes[point].vertex = MakeSPtr<MbVertex>(*place);
    return true;
  }

  SPtr<MbFace> MakeFace(Patch& patch) {
    const FacetedFace& face = FaceOf(patch.source.face);
    // A free-form face is taken whole from its source, and its rims are not consulted.
    if (face.IsFreeForm()) return patch.source.isReversed ? face.exact->Reversed() : face.exact->Duplicate();
    if (face.cylinder) PutWidestFirst(patch.rims);
    std::vector<MbLoop> loops(patch.rims.size());
    for (size_t rim = 0; rim < loops.size(); ++rim) {
      if (!MakeLoop(patch.source.face, patch.rims[rim], loops[rim])) return nullptr;
    }
    return MakePiece(*face.exact, std::move(loops), patch.source.isReversed);
  }

  // The rims of a cylinder patch cannot be told apart by a signed area in one plane, so the size
  // of their boxes decides which goes first.
  void PutWidestFirst(std::vector<std::vector<RimSide>>& rims) const {
    const auto widthOf = [&](const std::vector<RimSide>& rim) {
      MbCube box;
      for (const RimSide& side : rim) box.Add(m_points[side.point]);
      return box.GetDiagonal();
    };
    if (rims.size() > 1) std::iter_swap(rims.begin(), std::ranges::max_element(rims, {}, widthOf));
  }

  bool MakeLoop(Index source, std::vector<RimSide>& rim, MbLoop& loop) {
    const auto startsEdge = [&](const RimSide& side) { return m_nodes[side.point].vertex != nullptr; };
    // A closed rim, such as a full circle, may have no corner at all. It then gets a vertex at its
    // first point, which the neighbour finds in the shared nodes when its own loop is made.
    if (std::ranges::none_of(rim, startsEdge) && !PlaceVertex(rim.front().point)) return false;
    std::ranges::rotate(rim, std::ranges::find_if(rim, startsEdge));
    // The first corner is repeated at the end, so the search for the next vertex always succeeds
    // and the last chain closes the loop.
    rim.push_back(rim.front());
    for (auto first = rim.begin(); first + 1 != rim.end();) {
      const auto last = std::find_if(first + 1, rim.end(), startsEdge);
      loop.edges.push_back(EdgeFor(source, {first, last + 1}));
      if (!loop.edges.back().edge) return false;
      first = last;
    }
    return true;
  }

  // The chain runs from one vertex to the next. The neighbour meets it backwards, and gets the same edge.
  MbOrientedEdge EdgeFor(Index source, std::span<const RimSide> chain) {
    // A chain 4, 7, 9 is stored under the side 9 to 7. The neighbour walks 9, 7, 4 and looks up
    // that very side, its first.
    const Index made = m_edgeKeys.Find(DirectedKey(chain[0].point, chain[1].point));
    if (made != kNone) return m_edges[made].Reversed();
    // One edge is appended for each key added, even a null one, so that positions in the two
    // containers agree.
    m_edgeKeys.Add(DirectedKey(chain.back().point, chain.end()[-2].point));

    Points polyline;
    for (const RimSide& side : chain) polyline.push_back(m_points[side.point]);
    const SPtr<MbVertex>& begin = m_nodes[chain.front().point].vertex;
    const SPtr<MbVertex>& end = m_nodes[chain.back().point].vertex;
    const MbOrientedEdge original = m_shells.EdgeAlong(polyline);
    // An original edge is kept only between the very same vertex objects. If either end has moved
    // or is new, the edge is made afresh.
    if (original.edge && original.GetBegVertex() == begin && original.GetEndVertex() == end) {
      return m_edges.emplace_back(original);
    }
    return m_edges.emplace_back(
        MbOrientedEdge{MakeEdge(FaceOf(source), FaceOf(chain[0].neighbour), begin, end, polyline)});
  }

  SPtr<MbCurveEdge> MakeEdge(const FacetedFace& left, const FacetedFace& right, const SPtr<MbVertex>& begin,
                             const SPtr<MbVertex>& end, const Points& polyline) const {
    if (right.IsFreeForm()) return nullptr;
    const std::optional<Cylinder>& cylinder = left.cylinder ? left.cylinder : right.cylinder;
    if (!cylinder) return MakeStraightEdge(begin, end, polyline);

    const double facetTurn = TurnAlong(*cylinder, polyline);
    // The vertices may have left the ends of the polyline, so the small turns at both ends count
    // too. A closed edge makes exactly one full turn, in the sense of its facets.
    const double turn = begin == end ? std::copysign(Math::kTwoPi, facetTurn)
                                     : cylinder->Turn(begin->GetCartPoint(), polyline.front()) + facetTurn +
                                           cylinder->Turn(polyline.back(), end->GetCartPoint());
    // The height of an arc over its chord. Radius 100 and a turn of 0.02 give 100 * (1 - cos
    // 0.01), about 0.005. An edge along the axis has no turn, hence no sag, and comes out
    // straight.
    const double sag = cylinder->Radius() * (1 - std::cos(turn / 2));
    if (sag <= m_tolerance) return MakeStraightEdge(begin, end, polyline);

    // When both faces are cylinders this is the right one, which the next test refuses as not
    // planar.
    const MbFace& flat = left.cylinder ? *right.exact : *left.exact;
    // Placing the vertices may not reverse the arc, nor change its turn by a quarter turn or more.
    const bool keepsCourse = turn * facetTurn > 0 && std::abs(turn - facetTurn) < Math::kHalfPi;
    if (!flat.IsPlanar() || !keepsCourse) return nullptr;
    const SPtr<MbArc3D> arc = cylinder->Section(PlaneOf(flat), begin->GetCartPoint(), turn);
    const bool fits = arc && Distance(arc->GetStartPoint(), begin->GetCartPoint()) <= m_slack &&
                      Distance(arc->GetEndPoint(), end->GetCartPoint()) <= m_slack;
    return fits ? MakeSPtr<MbCurveEdge>(begin, end, arc) : nullptr;
  }

  // Null when the vertices have moved past each other. Where a face that the facets left narrower than the tolerance
  // is cut across, the facets have a side shorter than that, and so may the edge.
  SPtr<MbCurveEdge> MakeStraightEdge(const SPtr<MbVertex>& begin, const SPtr<MbVertex>& end,
                                     const Points& polyline) const {
    const MbVector3D chord = polyline.back() - polyline.front();
    // With a tolerance of 0.01, a chord of 10 needs vertices more than 0.01 apart along it, but a
    // chord of 0.004 needs only more than 0.002.
    const double least = std::min(m_tolerance, chord.Length() / 2);
    const bool keepsCourse = Dot(end->GetCartPoint() - begin->GetCartPoint(), chord.Normalized()) > least;
    return keepsCourse ? MakeSPtr<MbCurveEdge>(begin, end) : nullptr;
  }

  const FacetedShells& m_shells;
  const Points& m_points;
  const double m_tolerance;
  const double m_slack;
  // Runs parallel to the points of the result. Points on no rim keep an empty node.
  std::vector<Node> m_nodes;
  KeyIndex<uint64_t> m_edgeKeys;
  std::vector<MbOrientedEdge> m_edges;
};

}  // namespace

SPtr<MbFaceShell> RestoreExactShell(const FacetedShells& shells, const Polyhedron& result, double tolerance) {
  std::optional<std::vector<Patch>> patches =
      FindPatches(result, [&](Index source) { return !shells.Faces()[source].exact->IsPlanar(); });
  return patches ? ShellRestorer(shells, result.points, tolerance).Restore(*patches) : nullptr;
}

}  // namespace planar
