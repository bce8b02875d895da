/*
 * Checks plane and space curves: trimming, arcs through three points, principal axes, spline knots
 * and the passage from plane to space and back. Small builders at the top make fresh curves, and
 * the suite after them feeds nine curves to the shared CurveContract tests. The other tests
 * compare points, lengths and areas with values worked out by hand, or with the same curve reached
 * another way.
 */
#include "q7g/curves/Arc.h"
#include "q7g/curves/DerivedCurves.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/curves/PlaneCurves.h"
#include "support/CurveContract.h"

namespace {

using Math::kHalfPi;
using Math::kPi;

SPtr<MbCurve3D> Circle(double radius) { return MakeSPtr<MbArc3D>(MbPlacement3D(), radius, radius); }
SPtr<MbCurve3D> Square() { return MbPolyline3D::Through({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}}); }
// Nine knots fit five control points of degree 3 (5 + 3 + 1). The parameter runs from 2 to 5 in
// spans of 1 and 2, and the weights differ, so code that assumes a range from 0 to 1 or equal
// spans shows up.
SPtr<MbCurve3D> Spline() {
  return MbNurbs3D::Create({3, {2, 2, 2, 2, 3, 5, 5, 5, 5}}, {{0, 0, 0}, {1, 3, 0}, {4, 3, 1}, {6, -2, 1}, {9, 0, 3}},
                           {1, 2, 0.5, 1, 1});
}
// Each piece starts where the one before ends, at (-4, 0, 0) and then at the origin, so the first
// control point of Spline() cannot move alone.
SPtr<MbCurve3D> Hook() {
  return MakeSPtr<MbContour3D>(std::vector<SPtr<MbCurve3D>>{MbPolyline3D::Through({{-6, 1, 0}, {-6, 4, 0}, {-4, 0, 0}}),
                                                            MbArc3D::Through({-4, 0, 0}, {-2, -1, 0}, {0, 0, 0}),
                                                            Spline()});
}

INSTANTIATE_TEST_SUITE_P(
    Curves, CurveContract,
    testing::Values(NamedCurve{"Segment", MakeSPtr<MbLineSegment3D>(MbCartPoint3D(1, 2, 3), MbCartPoint3D(5, 2, 0))},
                    NamedCurve{"Square", Square()}, NamedCurve{"Circle", Circle(3)},
                    NamedCurve{"TallEllipticArc", MakeSPtr<MbArc3D>(MbPlacement3D({1, 1, 1}, {1, 1, 0}), 1, 4, 4.5)},
                    NamedCurve{"Spline", Spline()},
                    NamedCurve{"ClosedSpline",
                               MbNurbs3D::FromControlPoints({{0, 0, 0}, {5, 0, 1}, {6, 5, 0}, {0, 4, 2}}, true)},
                    NamedCurve{"Contour", Hook()}, NamedCurve{"Reparam", MakeSPtr<MbReparamCurve3D>(Hook(), 10, 13)},
                    NamedCurve{"Offset", MakeSPtr<MbOffsetCurve3D>(Spline(), MbVector3D(0, 0, 0.2))}),
    testing::PrintToStringParamName());

TEST(Trimming, KeepsTheKindAndPassesOverTheSeam) {
  // Half a turn forward over the seam at angle 0. The result counts its parameter from 0 again, so
  // kHalfPi is its middle: (2, 0, 0) forward, (-2, 0, 0) with direction -1.
  const SPtr<MbCurve3D> arc = Circle(2)->Trimmed(3 * kHalfPi, kHalfPi);
  EXPECT_EQ(arc->IsA(), MbeCurveType::Arc);
  EXPECT_THAT(arc->PointOn(kHalfPi), IsAt(2, 0, 0));
  EXPECT_THAT(Circle(2)->Trimmed(3 * kHalfPi, kHalfPi, -1)->PointOn(kHalfPi), IsAt(-2, 0, 0));
  // A side spans one unit of parameter: 3.5 is the middle of the last side, 0.5 that of the first,
  // and the corner between them stays a vertex.
  EXPECT_THAT(Square()->Trimmed(3.5, 0.5)->As<MbPolyline3D>()->GetPoints(),
              testing::ElementsAre(IsAt(0, 2, 0), IsAt(0, 0, 0), IsAt(2, 0, 0)));

  const auto line = MakeSPtr<MbLine3D>(MbCartPoint3D(1, 0, 0), MbVector3D(0, 2, 0));
  EXPECT_THAT(line->Trimmed(5, -3)->As<MbLineSegment3D>()->GetPoint2(), IsAt(1, -6, 0));
  EXPECT_FALSE(line->Trimmed(5, 5));
  EXPECT_FALSE(line->Trimmed(0, NAN));
}

TEST(Trimming, TakesARoundedWholeTurnForAWholeTurn) {
  // Over 360 degrees the first factor overshoots 2 pi by about 2.7e-6 and the second falls short
  // by about 9e-7.
  for (const double degree : {0.0174533, 0.01745329}) {
    EXPECT_TRUE(Circle(1)->Trimmed(90 * degree, 450 * degree)->IsClosed());
  }
}

TEST(ArcThroughThreePoints, RunsEitherWayAndDegeneratesToASegment) {
  const SPtr<MbCurve> clockwise = MbArc::Through({1e7, 1}, {1e7 + 1, 0}, {1e7 - 1, 0});
  EXPECT_NEAR(clockwise->GetMetricLength(), 3 * kHalfPi, 1e-9);
  EXPECT_THAT(clockwise->PointOn(kPi), IsWithin(1e-8, MbCartPoint(1e7, -1)));
  EXPECT_TRUE(MbArc::Through({0, 0}, {1, 1}, {3, 3})->IsStraight());
  EXPECT_NEAR(SignedArea(*MbArc::Through({0, 0}, {2, 0}, {0, 0})), kPi, 1e-12);
}

TEST(Arc, HasPrincipalAxesAfterASkew) {
  const SPtr<MbCurve3D> ellipse = Circle(1)->Transformed(kAwkwardMap);
  const auto [major, minor, start] = ellipse->As<MbArc3D>()->GetPrincipalAxes();
  EXPECT_NEAR(Dot(major, minor), 0, 1e-12);
  EXPECT_GT(major.Length(), minor.Length());
  EXPECT_THAT(kAwkwardMap.GetOrigin() + major * std::cos(1 + start) + minor * std::sin(1 + start),
              IsNear(ellipse->PointOn(1)));
}

TEST(Nurbs, ClampsPeriodicKnotsWithoutChangingTheShape) {
  // Degree 2 with four points is defined on [2, 4]. At 2.5 the first three points weigh 1/8, 3/4
  // and 1/8, so x = 1.5 + 0.25 and y = 0.25.
  const auto curve = MbNurbs::Create({2, {0, 1, 2, 3, 4, 5, 6}}, {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  EXPECT_TRUE(curve->GetKnots().IsClamped());
  EXPECT_THAT(curve->PointOn(2), IsAt(1, 0));
  EXPECT_THAT(curve->PointOn(2.5), IsAt(1.75, 0.25));
  EXPECT_THAT(curve->PointOn(4), IsAt(1, 2));
}

TEST(Nurbs, RefusesInconsistentData) {
  const std::vector<MbCartPoint> points{{0, 0}, {1, 1}, {2, 0}};
  // In turn: one knot too few, a falling knot, degree 0, an empty range, and fewer points than
  // degree 3 needs.
  for (const MbKnots& knots : {MbKnots{2, {0, 0, 0, 1, 1}}, MbKnots{2, {0, 0, 1, 0, 1, 1}}, MbKnots{0, {0, 1, 2, 3}},
                               MbKnots{2, {1, 1, 1, 1, 1, 1}}, MbKnots{3, {0, 0, 0, 0, 1, 1, 1}}}) {
    EXPECT_FALSE(MbNurbs::Create(knots, points));
  }
  EXPECT_FALSE(MbNurbs::Create(MbKnots::Uniform(2, 3), points, {1, 0, 1}));
  EXPECT_FALSE(MbNurbs::Create(MbKnots::Uniform(2, 3), points, {1, 1}));
}

TEST(Nurbs, BreaksAtCornersOnly) {
  EXPECT_EQ(Circle(1)->NurbsCurve()->SmoothPieces().size(), 1u);
  EXPECT_EQ(Square()->NurbsCurve()->SmoothPieces().size(), 4u);
}

TEST(Lifting, KeepsParametersAndUndoesFlattening) {
  const MbPlacement3D placement(kAwkwardMap);
  const auto offset = MakeSPtr<MbOffsetCurve>(MakeSPtr<MbArc>(MbPlacement(), 3, 2, 2), 0.5);
  for (const SPtr<MbCurve>& curve : {Flatten(*Hook(), {}), offset->Transformed({{1, 1}, {-2, 0}, {0, 1}})}) {
    const SPtr<MbCurve3D> lifted = Lift(*curve, placement);
    const SPtr<MbCurve> back = Flatten(*lifted, placement);
    for (const double t : curve->Sample({})) {
      EXPECT_THAT(lifted->PointOn(t), IsNear(placement.GetPointFrom(curve->PointOn(t))));
      EXPECT_THAT(back->PointOn(t), IsWithin(1e-5, curve->PointOn(t)));
    }
  }
}

}  // namespace
