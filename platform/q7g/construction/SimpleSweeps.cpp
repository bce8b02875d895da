/*
 * Makes solids by moving sections along a straight line or about an axis. Both sweeps first turn a
 * section so that its normal points the way it moves, then shift it to where the sweep begins,
 * derive the end section from it, and hand the pair to a Sweeper. The Sweeper collects the faces
 * of the regions, and its Finish, called once after the last of them, makes the one solid.
 */
#include <algorithm>
#include <memory>

#include "q7g/construction/Construction.h"
#include "q7g/construction/Sweeper.h"

namespace {

// A turn this close to the full one is meant to be full; files give angles with few digits.
constexpr double kNearlyFullTurn = Math::kTwoPi - 1e-5;

// The sine of the least angle between a section and the way in which it moves.
constexpr double kLeastSlope = 1e-9;

}  // namespace

namespace {

// Null unless every ring of every section is closed and straight-edged.
std::shared_ptr<const MbPrismLayout> LayoutOf(const std::vector<Section>& sections) {
  auto layout = std::make_shared<MbPrismLayout>();
  layout->sections.reserve(sections.size());
  for (const Section& section : sections) {
    std::vector<uint32_t>& rings = layout->sections.emplace_back();
    rings.reserve(section.rings.size());
    for (const Ring& ring : section.rings) {
      const auto isStraight = [](const SPtr<MbCurveEdge>& edge) { return !edge->GetCurve(); };
      if (!ring.IsClosed() || !std::ranges::all_of(ring.edges, isStraight)) return nullptr;
      rings.push_back(static_cast<uint32_t>(ring.edges.size()));
    }
  }
  return layout;
}

// A layout that is known already is that of the sections.
MbResultType Extrude(std::vector<Section> sections, const MbVector3D& direction, const ExtrusionValues& values,
                     const MbSNameMaker& names, SPtr<MbSolid>& result,
                     std::shared_ptr<const MbPrismLayout> known = nullptr) {
  result = nullptr;
  const MbVector3D unit = direction.Normalized();
  // The two sides add up along the direction. With side1 = 10 and side2 = 5 the way is 15 long,
  // and the section starts 5 behind its own plane, so the solid spans -5 to 10.
  const MbVector3D way = unit * (values.side1 + values.side2);
  if (!(way.Length() > Math::LengthEps && way.Length() < Math::kUnbounded)) return rt_ParameterError;

  Sweeper sweeper;
  for (Section& start : sections) {
    const double slope = Dot(start.normal, way.Normalized());
    if (!(std::abs(slope) > kLeastSlope)) return rt_ParameterError;
    // This must come before the end is made: reversing renumbers the edges, and the Sweeper pairs
    // start and end by index.
    if (slope < 0) start = start.Reversed();
    if (values.side2 != 0) start = start.Moved(MbMatrix3D::Translation(unit * -values.side2));
    const Section end = start.Moved(MbMatrix3D::Translation(way));
    sweeper.Extrude(start, end, way);
    sweeper.Cap(start, end);
  }
  const MbResultType code = sweeper.Finish(names, result);
  // A solid may exist even when the code reports a self-intersection, so the result is tested and
  // not the code. A known layout still fits sections that were reversed above, since reversing
  // keeps the order of the rings and their edge counts.
  if (result) result->SetPrismLayout(known ? std::move(known) : LayoutOf(sections));
  return code;
}

}  // namespace

MbResultType ExtrusionSolid(const MbSweptData& data, const MbVector3D& direction, const ExtrusionValues& values,
                            const MbSNameMaker& names, SPtr<MbSolid>& result) {
  return Extrude(MakeSections(data, values), direction, values, names, result);
}

MbResultType ExtrusionSolid(std::span<const SectionPlan> plans, const MbPlacement3D& placement,
                            const MbVector3D& direction, const ExtrusionValues& values, const MbSNameMaker& names,
                            SPtr<MbSolid>& result) {
  // Most profiles have one region, whose sweeps all share its layout.
  return Extrude(PlaceSections(plans, placement), direction, values, names, result,
                 plans.size() == 1 ? plans.front().prism : nullptr);
}

MbResultType RevolutionSolid(const MbSweptData& data, const MbAxis3D& axis, const RevolutionValues& values,
                             const MbSNameMaker& names, SPtr<MbSolid>& result) {
  result = nullptr;
  const double signedAngle = values.side1 + values.side2;
  const bool hasAxis = IsFinite(axis.origin) && std::abs(axis.direction.Length() - 1) < Math::metricPrecision;
  if (!hasAxis || !std::isfinite(signedAngle) || std::abs(signedAngle) <= Math::angleEpsilon) return rt_ParameterError;
  // From here on the angle is positive and the sign lives in the axis, so the way of the turn and
  // the side surfaces need no case for negative angles.
  const MbAxis3D forward(axis.origin, signedAngle > 0 ? axis.direction : -axis.direction);
  const double angle = std::abs(signedAngle);

  Sweeper sweeper;
  for (Section& start : MakeSections(data, values)) {
    const MbVector3D way = Cross(forward.direction, start.GetBox().GetCentre() - forward.origin).Normalized();
    const double slope = Dot(start.normal, way);
    // The slope vanishes when a section would slide within its own plane, which sweeps no volume.
    // An open section has none to lose and may pass.
    if (start.IsClosed() && !(std::abs(slope) > kLeastSlope)) return rt_ParameterError;
    if (slope < 0) start = start.Reversed();
    // This turn is about the given axis, not the forward one, because side2 is measured in the
    // given sense. With side1 = 30 and side2 = -90 degrees the start goes to 90, and 60 degrees
    // forward, now the opposite sense, end at 30.
    if (values.side2 != 0) start = Sweeper::Turned(start, axis, -values.side2);
    if (angle >= kNearlyFullTurn) {
      // Passing one section as both start and end makes the side faces close on the same edges, so
      // no caps are needed.
      sweeper.Revolve(start, start, forward, Math::kTwoPi);
    } else {
      const Section end = Sweeper::Turned(start, forward, angle);
      sweeper.Revolve(start, end, forward, angle);
      sweeper.Cap(start, end);
    }
  }
  // A section may touch the axis, or pass it by rounding.
  return sweeper.Finish(names, result) == rt_ParameterError ? rt_ParameterError : rt_Success;
}
