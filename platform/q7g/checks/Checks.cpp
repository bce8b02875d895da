/*
 * Judges the surfaces, edges and loops of a shell by a few sample points and distances.
 * CheckInexactEdges skips faces whose surface is unsound, as it must project edge points onto it.
 * It holds curve ends to the caller's tolerance alone, while CheckLoopConnection adds its gap to
 * what the vertex itself allows.
 */
#include "q7g/checks/Checks.h"

#include <algorithm>

#include "q7g/curves/Sampling.h"
#include "q7g/topology/ShellIndex.h"

namespace {

bool HasNormalAt(const MbSurface& surface, const MbCartPoint& uv) {
  return IsFinite(surface.PointOn(uv)) && std::abs(surface.Normal(uv).Length() - 1) < Math::metricPrecision;
}

// A sound surface may have singular points, but not everywhere.
bool HasAnyNormal(const MbSurface& surface) {
  constexpr double kShares[] = {0.5, 0.19, 0.71};
  const MbRect range = surface.GetRange();
  // One share serves both parameters, so the probes lie on a diagonal: a range of 10 by 4 from the
  // origin is tried at (5, 2), (1.9, 0.76) and (7.1, 2.84), until one has a normal.
  return std::ranges::any_of(kShares,
                             [&](double share) { return HasNormalAt(surface, Lerp(range.pmin, range.pmax, share)); });
}

// A loop without edges bounds nothing.
bool IsBounded(const MbFace& face) {
  return std::ranges::any_of(face.GetLoops(), [](const MbLoop& loop) { return !loop.edges.empty(); });
}

bool HasSoundSurface(const MbFace& face) {
  const MbSurface* surface = face.GetSurface().get();
  return surface && HasAnyNormal(*surface) && (surface->IsBounded() || IsBounded(face));
}

bool IsSound(const MbCurveEdge& edge) {
  if (!IsFinite(edge.GetBegPoint()) || !IsFinite(edge.GetEndPoint())) return false;
  if (edge.IsStraight()) {
    // Vertices are compared by identity: two different vertices at one place make the edge bad,
    // one vertex used twice does not.
    return edge.GetBegVertex() == edge.GetEndVertex() || !Coincide(edge.GetBegPoint(), edge.GetEndPoint());
  }
  if (!edge.GetCurve()->IsBounded()) return false;
  const double length = edge.GetCurve()->GetMetricLength();
  return std::isfinite(length) && length > Math::LengthEps;
}

// Whether the curve ends within `reach(vertex)` of both vertices.
template <class Reach>
bool MeetsItsVertices(const MbCurveEdge& edge, Reach reach) {
  if (edge.IsStraight()) return true;
  MbCartPoint3D begin = edge.GetCurve()->GetStartPoint(), end = edge.GetCurve()->GetEndPoint();
  // An edge that runs against its curve begins where the curve ends.
  if (!edge.IsSameSense()) std::swap(begin, end);
  return Distance(begin, edge.GetBegPoint()) <= reach(*edge.GetBegVertex()) &&
         Distance(end, edge.GetEndPoint()) <= reach(*edge.GetEndVertex());
}

// A straight edge may leave a curved surface between its ends.
std::vector<MbCartPoint3D> TestPoints(const MbCurveEdge& edge) {
  std::vector<MbCartPoint3D> points;
  edge.Sample(q7g::StepsOfAngle(Math::deviateSag), points);
  // Two samples say nothing about the middle: a chord of length 6 across a cylinder of radius 5
  // has both ends on it, yet passes 1 below the surface.
  if (points.size() > 2) return points;
  const SPtr<MbCurve3D> curve = edge.MakeCurve();
  return {points.front(), curve->PointOn(curve->GetTMin() + curve->GetSpan() / 2), points.back()};
}

bool LiesOn(const MbCurveEdge& edge, const MbSurface& surface, double tolerance) {
  std::optional<MbCartPoint> uv;
  return std::ranges::all_of(TestPoints(edge), [&](const MbCartPoint3D& point) {
    uv = surface.NearestParams(point, uv);
    // The second measure is taken only when the point found by parameters is too far off; an edge
    // fails when both exceed the tolerance.
    return Distance(surface.PointOn(*uv), point) <= tolerance || surface.DistanceToPoint(point) <= tolerance;
  });
}

}  // namespace

bool CheckBadFaces(const MbFaceShell& shell, bool& badSurfaces, bool& badPointers) {
  KeyIndex<const MbFace*> seen(shell.GetFacesCount());
  // Kept apart from the flags, which may come in already set, so that the result speaks for this
  // shell alone.
  bool isAnyBad = false;
  for (const SPtr<MbFace>& face : shell.GetFaces()) {
    if (!face || !seen.Add(face.get()).second) {
      isAnyBad = badPointers = true;
    } else if (!HasSoundSurface(*face)) {
      isAnyBad = badSurfaces = true;
    }
  }
  return isAnyBad;
}

bool CheckBadEdges(std::span<const MbCurveEdge* const> edges, EdgeList* badEdges) {
  bool isAnyBad = false;
  for (const MbCurveEdge* edge : edges) {
    if (!edge || IsSound(*edge)) continue;
    isAnyBad = true;
    if (badEdges) badEdges->push_back(edge);
  }
  return isAnyBad;
}

bool CheckInexactEdges(const MbFaceShell& shell, double tolerance, EdgeList* inexactEdges) {
  const ShellIndex index(shell.GetFaces());
  // Follows the edge numbers of the index, so that an edge has one verdict, which any face using
  // it can spoil.
  std::vector<bool> isExact;
  for (const MbCurveEdge* edge : index.Edges()) {
    isExact.push_back(MeetsItsVertices(*edge, [tolerance](const MbVertex&) { return tolerance; }));
  }
  for (size_t number = 0; number < shell.GetFacesCount(); ++number) {
    const MbFace* face = shell.GetFace(number);
    if (!face || !HasSoundSurface(*face)) continue;
    for (const uint32_t edge : index.EdgesOfFace(number)) {
      isExact[edge] = isExact[edge] && LiesOn(*index.Edges()[edge], *face->GetSurface(), tolerance);
    }
  }
  for (size_t edge = 0; inexactEdges && edge < isExact.size(); ++edge) {
    if (!isExact[edge]) inexactEdges->push_back(index.Edges()[edge]);
  }
  return std::ranges::count(isExact, false) > 0;
}

bool CheckLoopConnection(const MbLoop& loop, double vertexGap, double curveGap,
                         std::vector<const MbOrientedEdge*>& badOrientedEdges, EdgeList& badCurveEdges) {
  const auto reach = [curveGap](const MbVertex& vertex) {
    return std::max(Math::metricPrecision, vertex.GetTolerance()) + curveGap;
  };
  // The lists may hold entries of earlier loops, so only their growth counts as a fault.
  const size_t listed = badOrientedEdges.size() + badCurveEdges.size();
  for (size_t i = 0; i < loop.edges.size(); ++i) {
    const MbOrientedEdge& use = loop.edges[i];
    // The last edge is followed by the first, and a lone edge by itself, so it must close.
    const MbOrientedEdge& next = loop.edges[(i + 1) % loop.edges.size()];
    // The listed pointer leads into the loop's own edges and holds only while they stay in place.
    if (Distance(use.GetEndPoint(), next.GetBegPoint()) > vertexGap) badOrientedEdges.push_back(&use);
    if (!MeetsItsVertices(*use.edge, reach)) badCurveEdges.push_back(use.edge.get());
  }
  return badOrientedEdges.size() + badCurveEdges.size() == listed;
}
