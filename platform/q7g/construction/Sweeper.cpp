/*
 * Builds the faces that sections sweep out and makes a solid of them. Join does the common work:
 * for a pair of matching rings it makes a rail per vertex and a side face per edge, with Extrude,
 * Revolve and Skin supplying the makers of both. The faces gather in m_faces, while m_closed and
 * m_runsBackwards record what happened on the way. Cap adds the end faces, and Finish comes last,
 * as it moves the faces into the shell.
 */
#include "q7g/construction/Sweeper.h"

#include <algorithm>
#include <bit>

#include "q7g/curves/Arc.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/surfaces/SplineSurface.h"
#include "q7g/surfaces/SweptSurfaces.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace {

// Relative to the size of an edge: how far it may be from a special position, and still get the special surface.
constexpr double kSpecial = 1e-7;

// The two vectors that span an ellipse give a circle when they are equally long and perpendicular;
// both deviations are measured against the squared length.
bool IsCircle(const MbVector3D& u, const MbVector3D& v) {
  return std::abs(u.Length2() - v.Length2()) + std::abs(Dot(u, v)) <= kSpecial * u.Length2();
}

MbVector3D Across(const MbVector3D& vector, const MbVector3D& unit) { return vector - unit * Dot(vector, unit); }
MbVector3D ArmOf(const MbCartPoint3D& point, const MbAxis3D& axis) {
  return Across(point - axis.origin, axis.direction);
}
MbCartPoint3D FootOf(const MbCartPoint3D& point, const MbAxis3D& axis) { return point - ArmOf(point, axis); }

// The middle of a curve may touch the axis, where it has no direction of turning.
double ParamOffAxis(const MbCurve3D& curve, const MbAxis3D& axis) {
  const auto paramAt = [&](double share) { return std::lerp(curve.GetTMin(), curve.GetTMax(), share); };
  return std::ranges::max({paramAt(0.5), paramAt(0.25)}, {},
                          [&](double t) { return ArmOf(curve.PointOn(t), axis).Length2(); });
}

const MbArc3D* ArcOf(const MbCurveEdge& edge) { return edge.GetCurve() ? edge.GetCurve()->As<MbArc3D>() : nullptr; }

// Null for a line that is skew to the axis.
SPtr<MbSurface> SurfaceOfTurnedLine(const MbCartPoint3D& a, const MbCartPoint3D& b, const MbAxis3D& axis) {
  const MbCartPoint3D middle = Lerp(a, b, 0.5);
  const MbVector3D arm = ArmOf(middle, axis);
  const MbPlacement3D placement(FootOf(middle, axis), axis.direction, arm);
  const MbVector3D local = placement.GetVectorInto(b - a).Normalized();
  // In local axes z runs along the axis and x away from it. The plane test comes first, because a
  // line square to the axis sweeps a plane even when it misses the axis, where the next test would
  // call it skew.
  if (std::abs(local.z) <= kSpecial) return MakeSPtr<MbPlane>(placement);
  if (std::abs(local.y) > kSpecial) return nullptr;
  if (std::abs(local.x) <= kSpecial) return MakeSPtr<MbCylinderSurface>(placement, arm.Length());
  // The last value is the growth of the radius per unit of height. A line from radius 2 at height
  // 0 to radius 4 at height 4 gives a middle radius of 3 and a slope of 0.5.
  return MakeSPtr<MbConeSurface>(placement, arm.Length(), local.x / local.z);
}

// Null unless the arc is circular, lies in a plane through the axis, and gives a sphere or a ring with a hole.
SPtr<MbSurface> SurfaceOfTurnedArc(const MbArc3D& arc, const MbAxis3D& axis) {
  const MbVector3D normal = Cross(arc.GetU(), arc.GetV()).Normalized();
  const MbVector3D arm = ArmOf(arc.GetCentre(), axis);
  const double radius = arc.GetRadius();
  // Both terms vanish when the arc's plane contains the axis. Adding the radius to the divisor
  // keeps it above zero for a centre on the axis.
  const double tilt = std::abs(Dot(normal, axis.direction)) + std::abs(Dot(normal, arm)) / (radius + arm.Length());
  if (!IsCircle(arc.GetU(), arc.GetV()) || tilt > kSpecial) return nullptr;
  // The centre of a sphere has no arm to take a direction from, so a point of the arc supplies it.
  const MbVector3D outward = ArmOf(arc.PointOn(ParamOffAxis(arc, axis)), axis);
  const MbPlacement3D placement(FootOf(arc.GetCentre(), axis), axis.direction, outward);
  if (arm.Length() <= kSpecial * radius) return MakeSPtr<MbSphereSurface>(placement, radius);
  // With radius 2, a centre 5 from the axis gives a torus; a centre 1 from it would give a ring
  // that crosses itself, which is left to the general surface.
  if (arm.Length() > radius * (1 + kSpecial)) return MakeSPtr<MbTorusSurface>(placement, arm.Length(), radius);
  return nullptr;
}

// The cubic spline that passes through point i at parameter i has these knots and control points.
MbKnots SkinKnots(size_t count) {
  MbKnots knots{3, {0, 0}};
  // Double knots leave two control points per station. Three stations give 0 0 0 0 1 1 2 2 2 2:
  // ten knots, which for degree 3 fit the six points of SkinControlPoints.
  for (size_t i = 0; i < count; ++i) knots.values.insert(knots.values.end(), 2, double(i));
  knots.values.insert(knots.values.end(), 2, double(count - 1));
  return knots;
}

// Precondition: at least three points.
std::vector<MbCartPoint3D> SkinControlPoints(const std::vector<MbCartPoint3D>& p) {
  const size_t last = p.size() - 1;
  // Neighbours of a station lie a third of its derivative away. At the ends that derivative is the
  // one of the parabola through the three nearest points, inside it is half the step between the
  // two neighbours. Values 0, 1, 4 give the net 0, 0, 1/3, 5/3, 8/3, 4, which is the parabola
  // itself.
  std::vector<MbCartPoint3D> net = {p[0], p[0] + ((p[1] - p[0]) * 4 - (p[2] - p[0])) / 6};
  for (size_t i = 1; i < last; ++i) {
    const MbVector3D third = (p[i + 1] - p[i - 1]) / 6;
    net.insert(net.end(), {p[i] - third, p[i] + third});
  }
  net.insert(net.end(), {p[last] + ((p[last - 1] - p[last]) * 4 - (p[last - 2] - p[last])) / 6, p[last]});
  return net;
}

// Null unless the curves have splines of one form.
SPtr<MbSurface> SplineThrough(std::span<const MbCurveEdge* const> stations) {
  std::vector<SPtr<MbNurbs3D>> curves;
  for (const MbCurveEdge* edge : stations) {
    curves.push_back(edge->MakeCurve()->NurbsCurve());
    if (!curves.back() || curves.back()->GetPoints().size() != curves.front()->GetPoints().size()) return nullptr;
  }
  const MbNurbs3D& first = *curves.front();
  std::vector<MbCartPoint3D> net;
  std::vector<double> weights;
  for (size_t i = 0; i < first.GetPoints().size(); ++i) {
    std::vector<MbCartPoint3D> path;
    for (const SPtr<MbNurbs3D>& curve : curves) path.push_back(curve->GetPoints()[i]);
    std::ranges::copy(SkinControlPoints(path), std::back_inserter(net));
    // The net grows by one row per control point of the curves, two entries per station. Resizing
    // fills just the new row, so a weight is repeated along its whole path.
    if (!first.GetWeights().empty()) weights.resize(net.size(), first.GetWeights()[i]);
  }
  return MbSplineSurface::Create(first.GetKnots(), SkinKnots(stations.size()), std::move(net), std::move(weights));
}

// Null unless the edges are straight and lie in one plane.
SPtr<MbSurface> PlaneBetween(const MbCurveEdge& from, const MbCurveEdge& to) {
  if (!from.IsStraight() || !to.IsStraight()) return nullptr;
  const MbCartPoint3D corners[] = {from.GetBegPoint(), from.GetEndPoint(), to.GetEndPoint(), to.GetBegPoint()};
  const MbVector3D normal = WindingVector(corners).Normalized();
  // The normal of four corners is perpendicular to both diagonals, so opposite corners are equally
  // high. The height of one side therefore tells how far the corners are from a common plane.
  const double warp = std::abs(Dot(corners[1] - corners[0], normal));
  return warp <= kSpecial * Distance(corners[0], corners[2]) ? PlaneWithNormal(corners[0], normal) : nullptr;
}

// A curved edge may fall behind its start anywhere between its vertices.
bool FallsBehind(const MbCurveEdge& from, const MbCurveEdge& to, const MbVector3D& direction) {
  constexpr int kProbes = 8;
  if (from.IsStraight() || to.IsStraight()) return false;
  // Seven probes inside the curve are enough here, because the rails test the vertices. Equal
  // parameters match on the two curves, as the end edge is an image of the start edge.
  for (int probe = 1; probe < kProbes; ++probe) {
    const double t = from.GetCurve()->GetTMin() + from.GetCurve()->GetSpan() * probe / kProbes;
    if (Dot(to.GetCurve()->PointOn(t) - from.GetCurve()->PointOn(t), direction) < 0) return true;
  }
  return false;
}

// A flat ring needs no seam: its rails are two loops, the longer one outside.
MbFace::Loops LoopsOfFlatRing(const MbLoop& seamed, const MbCurveEdge* seam) {
  MbFace::Loops loops;
  for (const MbOrientedEdge& use : seamed.edges) {
    // Without the seam, which the loop uses twice, the remaining rails are closed circles. If one
    // end lies on the axis there is one rail, and the face is a disc.
    if (use.edge.get() != seam) loops.push_back({{use}});
  }
  std::ranges::sort(loops, std::greater(),
                    [](const MbLoop& loop) { return loop.edges[0].edge->GetCurve()->GetMetricLength(); });
  return loops;
}

}  // namespace

Sweeper::Side Sweeper::ExtrudedSide(const MbCurveEdge& edge, const MbVector3D& direction) {
  if (edge.IsStraight()) {
    return {
        PlaneWithNormal(edge.GetBegPoint(), Cross(edge.GetEndPoint() - edge.GetBegPoint(), direction).Normalized())};
  }
  if (const MbArc3D* arc = ArcOf(edge)) {
    const MbVector3D axis = direction.Normalized();
    // The arc is judged as seen along the direction, so a tilted ellipse whose outline looks
    // circular from there still gets a cylinder.
    const MbVector3D u = Across(arc->GetU(), axis), v = Across(arc->GetV(), axis);
    if (IsCircle(u, v)) {
      // A cylinder's normal points outward, which is right for an arc that runs counter-clockwise
      // about the direction; for the other sense the face is flipped.
      return {MakeSPtr<MbCylinderSurface>(MbPlacement3D(arc->GetCentre(), axis, u), u.Length()),
              Dot(Cross(u, v), axis) > 0};
    }
  }
  return {MakeSPtr<MbExtrusionSurface>(edge.GetCurve(), direction)};
}

Sweeper::Side Sweeper::RevolvedSide(const MbCurveEdge& edge, const MbAxis3D& axis, double angle) {
  const SPtr<MbCurve3D> curve = edge.MakeCurve();
  SPtr<MbSurface> special;
  if (edge.IsStraight()) special = SurfaceOfTurnedLine(edge.GetBegPoint(), edge.GetEndPoint(), axis);
  if (const MbArc3D* arc = ArcOf(edge)) special = SurfaceOfTurnedArc(*arc, axis);
  // The general surface has the turn as its first parameter, and a side has the edge as its first.
  if (!special) return {MakeSPtr<MbRevolutionSurface>(curve, axis, angle), false};

  const double t = ParamOffAxis(*curve, axis);
  const MbCartPoint3D point = curve->PointOn(t);
  // The side must face along the edge's direction crossed with the way its points move, as in
  // ExtrudedSide. The sense of the special surface is found by comparing normals at one point,
  // which has to be off the axis for the motion not to vanish.
  const MbVector3D outward = Cross(curve->FirstDer(t), Cross(axis.direction, point - axis.origin));
  return {special, Dot(special->Normal(special->NearestParams(point)), outward) > 0};
}

Sweeper::Side Sweeper::SkinnedSide(std::span<const MbCurveEdge* const> stations) {
  const MbCurveEdge &from = *stations.front(), &to = *stations.back();
  SPtr<MbSurface> surface = stations.size() > 2 ? SplineThrough(stations) : PlaneBetween(from, to);
  if (!surface) surface = MakeSPtr<MbRuledSurface>(from.MakeCurve(), to.MakeCurve());
  return {std::move(surface)};
}

// The rings must match index by index. A rail is made once per vertex and used by the faces on
// both sides of it, forwards by one and backwards by the other; that sharing is what joins the
// faces into a shell.
template <class RailOf, class SideOf>
void Sweeper::Join(const Ring& from, const Ring& to, const RailOf& railOf, const SideOf& sideOf) {
  m_rails.clear();
  m_rails.reserve(from.vertices.size());
  for (size_t i = 0; i < from.vertices.size(); ++i) m_rails.push_back(railOf(i));
  const size_t needed = m_faces.size() + from.edges.size() + 2;
  // Rounding up to a power of two, such as 11 to 16, keeps a section with many rings from moving
  // the faces again for each ring.
  if (needed > m_faces.capacity()) m_faces.reserve(std::bit_ceil(needed));
  for (size_t i = 0; i < from.edges.size(); ++i) {
    Side side = sideOf(i);
    // An edge that lies on the axis sweeps no face.
    if (!side.surface) continue;
    MbFace::Loops loops(1);
    MbLoop::Edges& uses = loops[0].edges;
    // Round the face: along the start edge, up the rail at its end, back along the end edge and
    // down the rail at its beginning. A vertex on the axis has no rail, which leaves a three-sided
    // face.
    uses.push_back({from.edges[i], true});
    if (m_rails[from.Next(i)]) uses.push_back({m_rails[from.Next(i)], true});
    uses.push_back({to.edges[i], false});
    if (m_rails[i]) uses.push_back({m_rails[i], false});
    if (from.edges[i] == to.edges[i] && side.surface->IsA() == MbeSurfaceType::Plane) {
      loops = LoopsOfFlatRing(loops[0], from.edges[i].get());
    }
    // A closed curve that starts on the axis and makes a full turn covers its surface whole.
    if (from.edges[i] == to.edges[i] && from.Next(i) == i && !m_rails[i]) loops.clear();
    m_faces.push_back(MakeSPtr<MbFace>(std::move(loops), std::move(side.surface), side.sameSense));
  }
  m_rails.clear();
}

void Sweeper::Extrude(const Section& from, const Section& to, const MbVector3D& direction) {
  // Room for the sides of all the rings and both caps at once, so that the faces are not moved from ring to ring.
  size_t sides = 0;
  for (const Ring& ring : from.rings) sides += ring.edges.size();
  m_faces.reserve(m_faces.size() + sides + 2);
  for (size_t index = 0; index < from.rings.size(); ++index) {
    const Ring &start = from.rings[index], &end = to.rings[index];
    const auto railOf = [&](size_t i) {
      auto rail = MakeSPtr<MbCurveEdge>(start.vertices[i], end.vertices[i]);
      // The flag stays set once raised, and the faces are still built; Finish turns it into its
      // result code.
      m_runsBackwards |= Dot(rail->GetEndPoint() - rail->GetBegPoint(), direction) < 0;
      return rail;
    };
    const auto sideOf = [&](size_t i) {
      m_runsBackwards |= FallsBehind(*start.edges[i], *end.edges[i], direction);
      return ExtrudedSide(*start.edges[i], direction);
    };
    Join(start, end, railOf, sideOf);
  }
}

Section Sweeper::Turned(const Section& section, const MbAxis3D& axis, double angle) {
  const MbMatrix3D turn = MbMatrix3D::Rotation(axis, angle);
  const double onAxis = kSpecial * section.GetBox().GetDiagonal();
  Section turned{section.origin * turn, section.normal * turn, {}};
  for (const Ring& ring : section.rings) {
    Ring& image = turned.rings.emplace_back();
    for (const SPtr<MbVertex>& vertex : ring.vertices) {
      const bool stays = ArmOf(vertex->GetCartPoint(), axis).Length() <= onAxis;
      // A vertex on the axis is kept as the same object, so the start and end sections meet in it.
      // Revolve uses the same bound to leave out its rail, and the two must agree: for a box with
      // diagonal 100 it is 1e-5.
      image.vertices.push_back(stays ? vertex
                                     : MakeSPtr<MbVertex>(vertex->GetCartPoint() * turn, vertex->GetTolerance()));
    }
    for (size_t i = 0; i < ring.edges.size(); ++i) {
      const bool endsStay =
          image.vertices[i] == ring.vertices[i] && image.vertices[ring.Next(i)] == ring.vertices[ring.Next(i)];
      // A straight edge between two such vertices does not move either and is shared whole, so
      // that both caps meet in one edge. A curved one leaves the axis between its ends and needs
      // an image.
      if (endsStay && ring.edges[i]->IsStraight()) {
        image.edges.push_back(ring.edges[i]);
      } else {
        image.AddImageOf(*ring.edges[i], turn);
      }
    }
  }
  return turned;
}

void Sweeper::Revolve(const Section& from, const Section& to, const MbAxis3D& axis, double angle) {
  const double onAxis = kSpecial * from.GetBox().GetDiagonal();
  const auto stays = [&](const MbCartPoint3D& point) { return ArmOf(point, axis).Length() <= onAxis; };
  for (size_t index = 0; index < from.rings.size(); ++index) {
    const Ring &start = from.rings[index], &end = to.rings[index];
    const auto railOf = [&](size_t i) -> SPtr<MbCurveEdge> {
      const MbCartPoint3D& point = start.vertices[i]->GetCartPoint();
      if (stays(point)) return nullptr;
      // The cross product is the way the vertex moves. If it points behind the section, the vertex
      // lies across the axis from the bulk of the profile.
      m_runsBackwards |= Dot(Cross(axis.direction, point - axis.origin), from.normal) < 0;
      return MakeSPtr<MbCurveEdge>(start.vertices[i], end.vertices[i], ArcAbout(axis, point, angle));
    };
    const auto sideOf = [&](size_t i) {
      const MbCurveEdge& edge = *start.edges[i];
      const bool liesOnAxis = edge.IsStraight() && stays(edge.GetBegPoint()) && stays(edge.GetEndPoint());
      return liesOnAxis ? Side() : RevolvedSide(edge, axis, angle);
    };
    Join(start, end, railOf, sideOf);
  }
  // A full turn has no caps, so Cap is not there to record an open section.
  m_closed &= from.IsClosed();
}

void Sweeper::Skin(std::span<const Section> stations) {
  for (size_t index = 0; index < stations.front().rings.size(); ++index) {
    const Ring &start = stations.front().rings[index], &end = stations.back().rings[index];
    const auto railOf = [&](size_t i) {
      if (stations.size() == 2) return MakeSPtr<MbCurveEdge>(start.vertices[i], end.vertices[i]);
      std::vector<MbCartPoint3D> path;
      for (const Section& station : stations) path.push_back(station.rings[index].vertices[i]->GetCartPoint());
      // The knots and the rule for control points are those of SplineThrough, so the rail follows
      // the border of the skin beside it. The vertices of the stations between shape the rail but
      // do not enter the shell.
      return MakeSPtr<MbCurveEdge>(start.vertices[i], end.vertices[i],
                                   MbNurbs3D::Create(SkinKnots(path.size()), SkinControlPoints(path)));
    };
    const auto sideOf = [&](size_t i) {
      std::vector<const MbCurveEdge*> edges;
      for (const Section& station : stations) edges.push_back(station.rings[index].edges[i].get());
      return SkinnedSide(edges);
    };
    Join(start, end, railOf, sideOf);
  }
}

void Sweeper::Cap(const Section& start, const Section& end) {
  // One open section makes the whole shell open, whatever the others are.
  m_closed &= start.IsClosed();
  if (!start.IsClosed()) return;
  m_faces.push_back(start.StartCap());
  m_faces.push_back(end.EndCap());
}

MbResultType Sweeper::Finish(const MbSNameMaker& names, SPtr<MbSolid>& result) {
  if (m_faces.empty()) return rt_ParameterError;
  // Moving the faces out means that a Sweeper can finish once. With backward motion the solid is
  // still handed over, along with the code that says so.
  result = MakeSPtr<MbSolid>(MakeSPtr<MbFaceShell>(std::move(m_faces), m_closed), names);
  return m_runsBackwards ? rt_SelfIntersection : rt_Success;
}
