/*
 * Sweeps the sections of a profile along a spine and gives the solid. The spine is first cut into
 * smooth pieces, and an Evolution then carries each section over them in order, handing the skins
 * and the end caps to a Sweeper that is finished once for all sections. Between two straight
 * pieces the section is cut by the mitre plane; elsewhere it is moved, turned or twisted as the
 * piece demands. If the outcome intersects itself, the sweep is tried again on a spine whose short
 * sides beside corners are joined.
 */
#include <algorithm>
#include <optional>

#include "q7g/construction/Construction.h"
#include "q7g/construction/Spine.h"
#include "q7g/construction/Sweeper.h"
#include "q7g/curves/Arc.h"
#include "q7g/curves/Line.h"

namespace {

using Pieces = std::vector<SPtr<MbCurve3D>>;

// A curved piece takes up a kink of this angle by a slightly oblique section. At a sharper one it becomes a polyline.
constexpr double kSlightKink = 0.1;
// A corner sharper than this has no usable mitre.
constexpr double kSharpestMitre = 0.97 * Math::kPi;
// A bend that may be straightened for the sake of a mitre, and the room that this gets, as a multiple of its depth.
constexpr double kGentleBend = 0.4;
constexpr double kMitreRoom = 1.1;
// Relative to the length of the spine: pieces too short to have a direction, and ends that meet.
constexpr double kNegligible = 1e-7;
// The least cosine between a section's normal and the way it is swept; below it the section lies
// practically along the way.
constexpr double kLeastSlope = 1e-6;
// In radians. A smaller turn counts as none, which keeps lines and arcs on their exact surfaces.
constexpr double kLeastTwist = 1e-4;
// Checked against pieces times section edges before anything is swept.
constexpr size_t kMostFaces = 500'000;

MbVector3D StartTangent(const MbCurve3D& piece) { return piece.Tangent(piece.GetTMin()); }
MbVector3D EndTangent(const MbCurve3D& piece) { return piece.Tangent(piece.GetTMax()); }
double Kink(const MbCurve3D& before, const MbCurve3D& after) { return Angle(EndTangent(before), StartTangent(after)); }

void AppendChords(const MbCurve3D& curve, Pieces& pieces) {
  const std::vector<MbCartPoint3D> points = curve.SamplePoints(MbStepData(MbStepData::kByAngle, 0, kSlightKink));
  for (size_t i = 1; i < points.size(); ++i) pieces.push_back(MakeSPtr<MbLineSegment3D>(points[i - 1], points[i]));
}

Pieces SweepablePieces(const MbCurve3D& spine, double length) {
  Pieces smooth = spine.SmoothPieces();
  // The negated comparison also drops a piece whose length is not a number.
  std::erase_if(smooth,
                [&](const SPtr<MbCurve3D>& piece) { return !(piece->GetMetricLength() > kNegligible * length); });
  Pieces pieces;
  for (size_t i = 0; i < smooth.size(); ++i) {
    const bool kinksBefore = i > 0 && Kink(*smooth[i - 1], *smooth[i]) > kSlightKink;
    const bool kinksAfter = i + 1 < smooth.size() && Kink(*smooth[i], *smooth[i + 1]) > kSlightKink;
    // Two straight pieces can meet at a mitre, but a curved one cannot. Cut into chords, it offers
    // straight pieces at its ends, so that a kink towards a straight neighbour can be mitred.
    if (!smooth[i]->IsStraight() && (kinksBefore || kinksAfter)) {
      AppendChords(*smooth[i], pieces);
    } else {
      pieces.push_back(smooth[i]);
    }
  }
  return pieces;
}

// Whether a side is too short for the mitre of the corner before it, and can take in the next side to make room.
bool ShouldGoOn(const MbCurve3D& before, const MbCurve3D& side, const MbCurve3D& next, double reach) {
  if (!side.IsStraight() || !next.IsStraight()) return false;
  const double corner = Kink(before, side), bend = Kink(side, next);
  // A mitre takes reach times tan(corner / 2) off the side. With a reach of 10, a corner of 90
  // degrees and no bend that is 10, so a side shorter than 11 goes on into the next. The bend must
  // stay below half the corner, or the joining would blur a corner as marked as the one it serves.
  return bend < std::min(kGentleBend, corner / 2) &&
         side.GetMetricLength() < kMitreRoom * reach * (std::tan(corner / 2) + std::tan(bend / 2));
}

// Joins the short sides beside a corner into one, where the mitre of a section of that reach would pass their ends.
Pieces WithRoomForMitres(Pieces pieces, double reach) {
  for (int direction = 0; direction < 2; ++direction) {
    Pieces joined;
    for (const SPtr<MbCurve3D>& piece : pieces) {
      // A first side has no corner before it, so at least two sides must be there already.
      if (joined.size() > 1 && ShouldGoOn(*joined[joined.size() - 2], *joined.back(), *piece, reach)) {
        joined.back() = MakeSPtr<MbLineSegment3D>(joined.back()->GetStartPoint(), piece->GetEndPoint());
      } else {
        joined.push_back(piece);
      }
    }
    pieces = std::move(joined);
    // The second pass sees the spine from its other end and so treats the sides before a corner;
    // the second reversal restores the direction.
    Reverse(pieces);
  }
  return pieces;
}

// The normal of the plane that halves the corner between two straight pieces.
std::optional<MbVector3D> Mitre(const MbCurve3D& before, const MbCurve3D& after) {
  const double kink = Kink(before, after);
  if (!before.IsStraight() || !after.IsStraight() || kink < Math::angleEpsilon || kink > kSharpestMitre) return {};
  // The tangents count equally: from X into Y the normal is (1, 1, 0), scaled to unit length.
  return (EndTangent(before) + StartTangent(after)).Normalized();
}

// The section moved along a direction until it lies in another plane.
Section Projected(const Section& section, const MbVector3D& direction, const MbCartPoint3D& origin,
                  const MbVector3D& normal) {
  // The way to go for each unit of height above the plane, so the length of the direction cancels
  // out. The direction must not lie in the plane, or this divides by zero. Along (0, 0, 1) onto
  // the plane through the origin with normal (0, 0.6, 0.8), it is (0, 0, 1.25): the point (0, 4,
  // 0) has height 2.4 and goes to (0, 4, -3).
  const MbVector3D perHeight = direction / Dot(direction, normal);
  const MbMatrix3D projection(ToPoint(perHeight * Dot(ToVector(origin), normal)),
                              MbVector3D(1, 0, 0) - perHeight * normal.x, MbVector3D(0, 1, 0) - perHeight * normal.y,
                              MbVector3D(0, 0, 1) - perHeight * normal.z);
  Section projected = section.Moved(projection);
  projected.origin = origin;
  projected.normal = normal;
  return projected;
}

bool Coincide(const Section& a, const Section& b, double tolerance) {
  const auto samePoint = [&](const SPtr<MbVertex>& p, const SPtr<MbVertex>& q) {
    return Coincide(p->GetCartPoint(), q->GetCartPoint(), tolerance);
  };
  // Vertices are compared in order and in the first ring alone, so a section that returns turned
  // by one corner does not coincide, even if its outline looks the same.
  return Angle(a.normal, b.normal) < kLeastTwist &&
         std::ranges::equal(a.rings[0].vertices, b.rings[0].vertices, samePoint);
}

// Carries one section along the pieces of a spine.
class Evolution {
 public:
  // Keeps references to the pieces, the values and the sweeper, which must outlive it. The spine
  // counts as a loop when its ends meet within the tolerance.
  Evolution(const Pieces& pieces, double length, const EvolutionValues& values, Sweeper& sweeper)
      : m_pieces(pieces),
        m_tolerance(kNegligible * length),
        m_isLoop(Coincide(pieces.front()->GetStartPoint(), pieces.back()->GetEndPoint(), m_tolerance)),
        m_values(values),
        m_sweeper(sweeper) {}

  void Sweep(const Section& section) {
    const MbCurve3D& first = *m_pieces.front();
    m_origin = section.origin;
    m_normal = section.normal;
    m_side = m_values.reference ? m_values.reference(first.GetStartPoint()) : MbVector3D();
    // On a loop with a corner at the seam, the section must start in the mitre plane there, as the
    // last piece will end in that same plane.
    const auto mitre = m_isLoop ? Mitre(*m_pieces.back(), first) : std::nullopt;
    m_start = m_current = mitre ? Projected(section, StartTangent(first), first.GetStartPoint(), *mitre) : section;
    // Sweep runs once for each section, so the state of the one before is reset.
    m_joined = false;
    for (m_index = 0; m_index < m_pieces.size(); ++m_index) Step(*m_pieces[m_index]);
    if (!m_joined) m_sweeper.Cap(m_start, m_current);
  }

 private:
  void Step(const MbCurve3D& piece) {
    const MbArc3D* arc = piece.As<MbArc3D>();
    if (piece.IsStraight()) {
      // The test for a twist uses the side as it is at the start of the piece, so it has to come
      // before the step carries it on.
      StepAlongLine(piece);
    } else if (arc && arc->IsCircular() && !TwistsOn(*arc)) {
      StepAlongArc(*arc);
    } else {
      StepAlongCurve(piece);
    }
  }

  void StepAlongLine(const MbCurve3D& line) {
    const MbCartPoint3D end = line.GetEndPoint();
    const MbVector3D way = end - line.GetStartPoint();
    const double twist = TwistAt(end, way.Normalized(), m_side);
    const MbMatrix3D roll = twist != 0 ? MbMatrix3D::Rotation({end, way}, twist) : MbMatrix3D();
    // Moves to the end of the line first and rolls about it there.
    Carry(MbMatrix3D::Translation(way) * roll);
    TurnIntoNextPiece();

    const auto mitre = Next() ? Mitre(line, *Next()) : std::nullopt;
    // After the turn, m_normal belongs to the next piece. Its plane can end this line only if the
    // line crosses it forwards; otherwise the line is cut at right angles at its end.
    const bool canCut = Dot(m_normal, way.Normalized()) > kLeastSlope;
    const MbVector3D normal = mitre.value_or(canCut ? m_normal : way.Normalized());
    const MbCartPoint3D origin = mitre || !canCut ? end : m_origin;
    // The roll is about the line itself and the projection then slides along it, so no separate
    // translation is needed.
    Section next = Arrive(Projected(twist != 0 ? m_current.Moved(roll) : m_current, way, origin, normal));
    // A twisted side is no longer an extrusion, and is skinned between its two sections.
    if (twist != 0) {
      m_sweeper.Skin(std::vector{m_current, next});
    } else {
      m_sweeper.Extrude(m_current, next, way);
    }
    m_current = std::move(next);
  }

  static MbAxis3D AxisOf(const MbArc3D& arc) { return {arc.GetCentre(), Cross(arc.GetU(), arc.GetV())}; }

  void StepAlongArc(const MbArc3D& arc) {
    Carry(MbMatrix3D::Rotation(AxisOf(arc), arc.GetAngle()));
    TurnIntoNextPiece();
    Section next = Arrive(Sweeper::Turned(m_current, AxisOf(arc), arc.GetAngle()));
    m_sweeper.Revolve(m_current, next, AxisOf(arc), arc.GetAngle());
    m_current = std::move(next);
  }

  void StepAlongCurve(const MbCurve3D& curve) {
    const std::vector<SpineStation> stations = StationsAlong(curve);
    std::vector<Section> sections = {m_current};
    MbMatrix3D motion;
    double twist = 0;
    for (const SpineStation& station : std::span(stations).subspan(1)) {
      const MbAxis3D tangent(station.point, station.tangent);
      // The twist so far is applied before measuring, so TwistAt gives just the remainder: turns
      // of 0.05 and then 0.12 in all add 0.05 and 0.07. In this way the sum can pass the quarter
      // turn that one measurement can give.
      twist += TwistAt(station.point, station.tangent, m_side * station.motion * MbMatrix3D::Rotation(tangent, twist));
      motion = station.motion * MbMatrix3D::Rotation(tangent, twist);
      // Each section is moved from the first one by the whole motion, not from its neighbour, so
      // errors do not pile up.
      sections.push_back(m_current.Moved(motion));
    }
    Carry(motion);
    TurnIntoNextPiece();
    // Put back into the list before skinning, so that a closed sweep ends on the start section
    // itself.
    m_current = sections.back() = Arrive(sections.back());
    m_sweeper.Skin(sections);
  }

  // The least turn about the tangent that lays `side` along the reference there, in either direction.
  double TwistAt(const MbCartPoint3D& point, const MbVector3D& tangent, const MbVector3D& side) const {
    if (!m_values.reference) return 0;
    const MbVector3D have = Cross(tangent, side.Normalized()),
                     want = Cross(tangent, m_values.reference(point).Normalized());
    // Where the side or the reference runs within about 0.1 radians of the tangent, its part
    // across the tangent is too small to give a reliable angle, and the section is left as it is.
    if (!(have.Length() > kSlightKink && want.Length() > kSlightKink)) return 0;
    // The remainder lies within a quarter turn either way: 170 degrees becomes -10, which lays the
    // side along the same line in the opposite sense.
    const double twist = std::remainder(std::atan2(Dot(Cross(have, want), tangent), Dot(have, want)), Math::kPi);
    return std::abs(twist) > kLeastTwist ? twist : 0;
  }

  bool TwistsOn(const MbArc3D& arc) const {
    const auto twistsAt = [&](double t) {
      return TwistAt(arc.PointOn(t), arc.Tangent(t), m_side * MbMatrix3D::Rotation(AxisOf(arc), t)) != 0;
    };
    // A look at the end alone would miss a reference that strays and comes back by then.
    return twistsAt(arc.GetAngle() / 3) || twistsAt(arc.GetAngle());
  }

  const MbCurve3D* Next() const {
    if (m_index + 1 < m_pieces.size()) return m_pieces[m_index + 1].get();
    // The last piece of a loop is followed by the first one only where a mitre joins them.
    return m_isLoop && Mitre(*m_pieces.back(), *m_pieces.front()) ? m_pieces.front().get() : nullptr;
  }

  void Carry(const MbMatrix3D& motion) {
    m_origin = m_origin * motion;
    m_normal = (m_normal * motion).Normalized();
    m_side = m_side * motion;
  }

  void TurnIntoNextPiece() {
    const MbCurve3D& piece = *m_pieces[m_index];
    // Uses m_index, and must follow the Carry that brings the plane to the end of the piece.
    if (Next()) Carry(TurnBetween(piece.GetEndPoint(), EndTangent(piece), StartTangent(*Next())));
  }

  // At the end of a closed spine, the section that comes back to its start is the start.
  Section Arrive(Section section) {
    m_joined =
        m_isLoop && m_index + 1 == m_pieces.size() && m_start.IsClosed() && Coincide(section, m_start, m_tolerance);
    // Giving back the start itself makes the last skin end on its very vertices, and Sweep then
    // leaves out the caps.
    if (m_joined) return m_start;
    return section;
  }

  const Pieces& m_pieces;
  const double m_tolerance;
  const bool m_isLoop;
  const EvolutionValues& m_values;
  Sweeper& m_sweeper;

  size_t m_index = 0;
  // As swept, after any mitre at the seam, so that the arriving section can be compared with it.
  Section m_start;
  Section m_current;
  bool m_joined = false;
  // The plane and the reference side of the section as it is carried along, before any mitre cuts it.
  MbCartPoint3D m_origin;
  MbVector3D m_normal;
  MbVector3D m_side;
};

// Each circle of the section gets a concentric hole.
MbSweptData Hollowed(const MbSweptData& data, double wall) {
  MbSweptData hollow;
  for (auto [placement, contours] : data.GetRegions()) {
    const bool isOneCurve = contours.size() == 1 && contours[0] && contours[0]->GetSegmentsCount() == 1;
    const MbArc* circle = isOneCurve ? contours[0]->GetSegments()[0]->As<MbArc>() : nullptr;
    // A wall as thick as the radius or thicker leaves no room for a bore, and the circle stays
    // full.
    if (circle && circle->IsClosed() && wall < circle->GetRadius()) {
      // A radius of 10 with a wall of 2 gives 0.8, and so a bore of radius 8.
      const double scale = 1 - wall / circle->GetRadius();
      auto bore =
          MakeSPtr<MbContour>(MakeSPtr<MbArc>(circle->GetCentre(), circle->GetU() * scale, circle->GetV() * scale));
      bore->CheckClosed(Math::metricPrecision);
      contours.push_back(std::move(bore));
    }
    hollow.AddData(placement, std::move(contours));
  }
  return hollow;
}

size_t CountEdges(const std::vector<Section>& sections) {
  size_t count = 0;
  for (const Section& section : sections) {
    for (const Ring& ring : section.rings) count += ring.edges.size();
  }
  return count;
}

// How far the sections extend from the start of the spine.
double ReachOf(const std::vector<Section>& sections, const MbCartPoint3D& start) {
  double reach = 0;
  for (const Section& section : sections) {
    // Distances are taken from the spine's start, not the section's middle, so a section lying off
    // the spine has a larger reach.
    for (const MbCartPoint3D& point : section.rings.front().ToLoop().Sample(MbStepData(MbStepData::kByAngle, 0))) {
      reach = std::max(reach, Distance(point, start));
    }
  }
  return reach;
}

MbResultType SweepSections(const std::vector<Section>& sections, const Pieces& pieces, double length,
                           const EvolutionValues& values, const MbSNameMaker& names, SPtr<MbSolid>& result) {
  const MbVector3D tangent = StartTangent(*pieces.front());
  // A new one for each attempt, so a second try begins without the faces of the first.
  Sweeper sweeper;
  Evolution evolution(pieces, length, values, sweeper);
  for (Section section : sections) {
    if (values.mode == EvolutionValues::Mode::kPerpendicular) {
      section = section.Moved(TurnBetween(pieces.front()->GetStartPoint(), section.normal, tangent));
    }
    const double slope = Dot(section.normal, tangent);
    // Refuses a section that lies along the spine, and also a slope that is not a number.
    if (!(std::abs(slope) > kLeastSlope)) return rt_ParameterError;
    // Evolution relies on the normal pointing forwards, as its test for cutting a line shows.
    evolution.Sweep(slope < 0 ? section.Reversed() : section);
  }
  return sweeper.Finish(names, result);
}

}  // namespace

MbResultType EvolutionSolid(const MbSweptData& data, const MbCurve3D& spine, const EvolutionValues& values,
                            const MbSNameMaker& names, SPtr<MbSolid>& result) {
  result = nullptr;
  const double length = spine.IsBounded() ? spine.GetMetricLength() : 0;
  // An unbounded spine has been given the length 0 and fails here too.
  if (!(length > Math::LengthEps && length < Math::kUnbounded)) return rt_ParameterError;
  const Pieces pieces = SweepablePieces(spine, length);
  const std::vector<Section> sections =
      MakeSections(values.wallThickness > 0 ? Hollowed(data, values.wallThickness) : data);
  if (pieces.empty() || pieces.size() * CountEdges(sections) > kMostFaces) return rt_ParameterError;
  const MbResultType code = SweepSections(sections, pieces, length, values, names, result);
  if (code != rt_SelfIntersection) return code;

  const Pieces eased = WithRoomForMitres(pieces, ReachOf(sections, spine.GetStartPoint()));
  SPtr<MbSolid> unfolded;
  // Equal counts mean that no sides were joined, and the same sweep would give the same outcome.
  // The second try writes to its own solid, so if it fails the caller keeps the self-intersecting
  // one with its code.
  if (eased.size() == pieces.size() || SweepSections(sections, eased, length, values, names, unfolded) != rt_Success) {
    return code;
  }
  result = std::move(unfolded);
  return rt_Success;
}
