/*
 * Checks that planning sections once and placing the plan gives the same rings, to the last bit,
 * as lifting the curves into space and as making sections from data already placed. One set of
 * regions, a slot with a hole and an open line, goes through these routes at two placements. The
 * rings are then compared vertex by vertex and edge by edge.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "q7g/construction/Section.h"
#include "q7g/curves/PlaneCurves.h"
#include "support/KernelShapes.h"

namespace {

// To the last bit, so that a zero keeps its sign.
void ExpectSamePoint(const MbCartPoint3D& a, const MbCartPoint3D& b) {
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0)
      << a.x << ' ' << a.y << ' ' << a.z << " / " << b.x << ' ' << b.y << ' ' << b.z;
}

// Besides equal geometry, an edge must hold the very vertex objects of its ring, so that
// neighbouring edges meet in one shared vertex. The sizes are asserted first because the loops
// index both rings together.
void ExpectSameRing(const Ring& ring, const Ring& expected) {
  ASSERT_EQ(ring.vertices.size(), expected.vertices.size());
  ASSERT_EQ(ring.edges.size(), expected.edges.size());
  for (size_t i = 0; i < ring.vertices.size(); ++i) {
    ExpectSamePoint(ring.vertices[i]->GetCartPoint(), expected.vertices[i]->GetCartPoint());
    EXPECT_EQ(ring.vertices[i]->GetTolerance(), expected.vertices[i]->GetTolerance());
  }
  for (size_t i = 0; i < ring.edges.size(); ++i) {
    const MbCurveEdge &edge = *ring.edges[i], &other = *expected.edges[i];
    EXPECT_EQ(edge.GetBegVertex().get(), ring.vertices[i].get());
    EXPECT_EQ(edge.GetEndVertex().get(), ring.vertices[ring.Next(i)].get());
    ASSERT_EQ(edge.IsStraight(), other.IsStraight());
    // A straight edge is settled by its end vertices, which were compared above.
    if (edge.IsStraight()) continue;
    EXPECT_EQ(edge.GetCurve()->IsA(), other.GetCurve()->IsA());
    // Off the middle on purpose of direction: on a reversed curve 0.3 falls where 0.7 was, so a
    // wrong sense shows.
    ExpectSamePoint(edge.GetCurve()->PointOn(0.3), other.GetCurve()->PointOn(0.3));
  }
}

// Runs counter-clockwise. The half circle about (2, 0) leads from (2, -2) through (4, 0) to (2,
// 2).
SPtr<MbContour> Slot() {
  return ClosedContour({MakeSPtr<MbLineSegment>(MbCartPoint(-2, -2), MbCartPoint(2, -2)),
                        MakeSPtr<MbArc>(MbCartPoint(2, 0), MbVector(0, -2), MbVector(2, 0), Math::kPi),
                        MakeSPtr<MbLineSegment>(MbCartPoint(2, 2), MbCartPoint(-2, 2)),
                        MakeSPtr<MbLineSegment>(MbCartPoint(-2, 2), MbCartPoint(-2, -2))});
}

std::vector<SPtr<MbCurve3D>> LiftedLine(const MbContour& line, const MbPlacement3D& placement) {
  std::vector<SPtr<MbCurve3D>> pieces;
  for (const SPtr<MbCurve>& piece : line.SmoothPieces()) pieces.push_back(Lift(*piece, placement));
  return pieces;
}

// Each region's rings as lifting its curves whole gives them: the outline given clockwise after its hole, which runs
// counter-clockwise, and an open line.
TEST(Section, PlacesAPlanAsLiftingItsCurvesDoes) {
  const SPtr<MbContour> outline = StaticCast<MbContour>(Slot()->Reversed());
  const SPtr<MbContour> hole = RectangleContour({-1, -1}, {-0.5, -0.5});
  const auto line =
      MakeSPtr<MbContour>(MakeSPtr<MbPolyline>(std::vector<MbCartPoint>{{-3, -1}, {-3, 1}, {3, 4}}, false));
  const MbPlacement3D placements[] = {
      MbPlacement3D(MbCartPoint3D(-0.0, 5, -0.0)),
      MbPlacement3D({1e3, -7, 0.25}, MbVector3D(0.3, -0.4, 0.866).Normalized(), {1, 2, 0}),
  };
  MbSweptData data;
  // The hole comes first, yet the outline is expected as ring 0, so the order of the contours must
  // not decide which is which.
  data.AddData({}, {hole, outline});
  data.AddData({}, {line});
  const std::vector<SectionPlan> plans = PlanSections(data);
  ASSERT_EQ(plans.size(), 2u);
  for (const MbPlacement3D& placement : placements) {
    const std::vector<Section> sections = PlaceSections(plans, placement);
    ASSERT_EQ(sections.size(), 2u);
    ASSERT_EQ(sections[0].rings.size(), 2u);
    // The flag asks for the sense of an outline or of a hole, whichever way the contour was drawn.
    ExpectSameRing(sections[0].rings[0], Ring::Through(OrientedPieces(*outline, placement, true), true));
    ExpectSameRing(sections[0].rings[1], Ring::Through(OrientedPieces(*hole, placement, false), true));
    ASSERT_EQ(sections[1].rings.size(), 1u);
    ExpectSameRing(sections[1].rings[0], Ring::Through(LiftedLine(*line, placement), false));
    EXPECT_EQ(sections[0].normal, placement.GetNormal());

    MbSweptData placed;
    for (const MbSweptData::Region& region : data.GetRegions()) placed.AddData(placement, region.contours);
    const std::vector<Section> made = MakeSections(placed);
    ASSERT_EQ(made.size(), 2u);
    for (size_t i = 0; i < made.size(); ++i) {
      for (size_t r = 0; r < made[i].rings.size(); ++r) ExpectSameRing(made[i].rings[r], sections[i].rings[r]);
    }
  }
  // The scaling flattens the y axis to nothing, and such a placement gives no sections at all.
  EXPECT_TRUE(PlaceSections(plans, MbPlacement3D(MbMatrix3D::Scaling(1, 0, 1))).empty());
}

}  // namespace
