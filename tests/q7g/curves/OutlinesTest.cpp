/*
 * Checks closed outlines in the plane: their signed area, the closing of gaps, rounded corners and
 * the outline of a thickened curve. Most results are judged by SignedArea, which is positive for
 * counterclockwise outlines, so one number shows both the shape and its direction.
 */
#include "q7g/curves/Arc.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/curves/PlaneCurves.h"
#include "support/GeometryMatchers.h"

namespace {

using Math::kPi;
using Curves = std::vector<SPtr<MbCurve>>;

SPtr<MbCurve> Side(const MbCartPoint& start, const MbCartPoint& end) { return MakeSPtr<MbLineSegment>(start, end); }

TEST(SignedArea, IsExactForArcsAndSplines) {
  // A half disk of radius 2 whose straight side lies off the origin, so the terms that depend on
  // position have to cancel.
  const auto halfDisk = MakeSPtr<MbContour>(Curves{Side({-2, 5}, {2, 5}), MbArc::Through({2, 5}, {0, 7}, {-2, 5})});
  EXPECT_NEAR(SignedArea(*halfDisk), 2 * kPi, 1e-12);
  EXPECT_NEAR(SignedArea(*halfDisk->NurbsCurve()->Reversed()), -2 * kPi, 1e-9);
}

TEST(Contour, DropsNullSidesAndRefusesUnboundedOnes) {
  MbContour contour;
  // A side without length is accepted but not stored, while an unbounded line is refused.
  EXPECT_TRUE(contour.AddSegment(Side({1, 1}, {1, 1})));
  EXPECT_FALSE(contour.AddSegment(MakeSPtr<MbLine>(MbCartPoint(), MbVector(1, 0))));
  EXPECT_TRUE(contour.IsEmpty());
}

TEST(Gaps, CloseUpToTheToleranceWithoutNewSegments) {
  // The joints are 0.0004 and 0.0003 wide, within the tolerance of 0.0005. The opening from (0,
  // 0.1) back to the start is not, and CloseContour has to bridge it.
  MbContour contour(Curves{MbArc::Through({0, 0}, {1, -1}, {2, 0}), MbArc::Through({2.0004, 0}, {3, 1}, {2, 2}),
                           Side({2, 2.0003}, {0, 0.1})});
  RemoveContourGaps(contour, 0.0005);
  EXPECT_EQ(contour.GetSegmentsCount(), 3u);
  EXPECT_TRUE(contour.CheckConnection(1e-9));
  EXPECT_FALSE(contour.CheckClosed(0.0005));

  CloseContour(contour);
  EXPECT_TRUE(contour.IsClosed());
  EXPECT_THAT(contour.GetSegments().back()->GetStartPoint(), IsAt(0, 0.1));
}

TEST(Gaps, FromSegmentsThatRunBackwardsCloseByTurningThem) {
  // Turning the first and third segments makes a counterclockwise chain in the stored order: a
  // rectangle of 4 by 3 under a half disk of radius 2.
  MbContour contour(
      Curves{Side({4, 0}, {0, 0}), Side({4, 0}, {4, 3}), MbArc::Through({0, 3}, {2, 5}, {4, 3}), Side({0, 3}, {0, 0})});
  CloseContour(contour);
  EXPECT_EQ(contour.GetSegmentsCount(), 4u);
  EXPECT_NEAR(SignedArea(contour), 12 + 2 * kPi, 1e-12);
}

TEST(Fillets, LeaveACornerSharpWhereTheyDoNotFit) {
  const std::vector<MbCartPoint> corners{{0, 0}, {10, 0}, {10, 4}, {0, 4}};
  // A right corner rounded by r uses r of both its sides. Radii 2 and 3 share a side of length 4,
  // and 5 exceeds the left side, so only 3 is applied and cuts off 9 * (1 - kPi / 4).
  const SPtr<MbContour> outline = FilletedPolygon(corners, std::vector{0.0, 2.0, 3.0, 5.0});
  EXPECT_TRUE(outline->IsClosed() && outline->CheckConnection(1e-12));
  EXPECT_NEAR(SignedArea(*outline), 40 - 9 * (1 - kPi / 4), 1e-12);
}

TEST(ThickenedOutline, MitresCornersAndFollowsArcs) {
  const struct {
    SPtr<MbCurve> centre;
    std::vector<double> areas;
  } cases[] = {{MbPolyline::Through({{0, 0}, {10, 0}, {10, 10}}), {20 * 2}},
               {MakeSPtr<MbContour>(Curves{Side({-10, -5}, {0, -5}), MbArc::Through({0, -5}, {5, 0}, {0, 5})}),
                {(10 + 5 * kPi) * 2}},
               {MbPolyline::Through({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}), {144, 64}},
               {MakeSPtr<MbArc>(MbPlacement(), 1, 1), {4 * kPi}}};
  // The closed square gives an outer outline of 12 by 12 and an inner one of 8 by 8. The circle of
  // radius 1 has no inside left, so just the disk of radius 2 remains. Pointwise compares the
  // number of outlines too.
  for (const auto& [centre, areas] : cases) {
    std::vector<double> measured;
    for (const SPtr<MbContour>& outline : ThickenedOutline(*centre, 1, 1)) {
      EXPECT_TRUE(outline->IsClosed() && outline->CheckConnection(1e-9));
      measured.push_back(std::abs(SignedArea(*outline)));
    }
    EXPECT_THAT(measured, testing::Pointwise(testing::DoubleNear(1e-9), areas));
  }
}

}  // namespace
