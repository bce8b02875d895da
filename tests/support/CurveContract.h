/*
 * Checks a curve against itself: derivatives, box, nearest points, copies, parts, spline and
 * samples are compared with the points or the length that the same curve gives. Positions are
 * shares of the parameter range, so the same numbers suit curves of any range. The including
 * source has to instantiate the suite with its NamedCurve values; GoogleTest then runs each test
 * once per curve.
 */
#pragma once

#include "q7g/curves/Nurbs.h"
#include "q7g/curves/Sampling.h"
#include "support/GeometryMatchers.h"

// What holds for every bounded curve. One source file of a test program includes this and names its curves.

struct NamedCurve {
  const char* name;
  SPtr<MbCurve3D> curve;
};

inline void PrintTo(const NamedCurve& named, std::ostream* out) { *out << named.name; }

class CurveContract : public testing::TestWithParam<NamedCurve> {
 protected:
  // Strictly inside 0 to 1, and so are `share + 0.02` (at most 0.96) and `1 - share`, which the
  // tests also use.
  static constexpr double kShares[] = {0.03, 0.21, 0.47, 0.66, 0.94};

  double At(double share) const { return std::lerp(curve.GetTMin(), curve.GetTMax(), share); }

  const MbCurve3D& curve = *GetParam().curve;
};

TEST_P(CurveContract, DerivativeLengthAndBoxAgreeWithItsPoints) {
  for (const double share : kShares) {
    const double t = At(share);
    // A central difference over 2e-6 of parameter stands in for the exact derivative, hence the
    // loose tolerance.
    EXPECT_THAT(curve.FirstDer(t), IsWithin(1e-5, (curve.PointOn(t + 1e-6) - curve.PointOn(t - 1e-6)) / 2e-6));
    EXPECT_NEAR(Dot(curve.Normal(t), curve.Tangent(t)), 0, 1e-6);
  }
  const std::vector<double> dense = q7g::Subdivided(curve.GetBreaks(), 2000);
  MbCube tight{curve.GetStartPoint(), curve.GetStartPoint()};
  double length = 0;
  for (size_t i = 1; i < dense.size(); ++i) {
    length += Distance(curve.PointOn(dense[i - 1]), curve.PointOn(dense[i]));
    tight.Add(curve.PointOn(dense[i]));
  }
  // Chords cut corners off the arc, so the sum may fall slightly short; the tolerance grows with
  // the length.
  EXPECT_NEAR(curve.GetMetricLength(), length, 1e-5 * length);
  // The box may miss no point beyond rounding, but it may be up to 0.01 larger than the points
  // need.
  EXPECT_TRUE(curve.GetBox().Contains(tight, 1e-9));
  EXPECT_TRUE(tight.Contains(curve.GetBox(), 0.01));
}

TEST_P(CurveContract, FindsTheNearestPoint) {
  for (const double share : kShares) {
    const MbCartPoint3D point = curve.PointOn(At(share));
    EXPECT_NEAR(curve.NearestParam(point + curve.Normal(At(share)) * 0.05), At(share), 1e-6);
    EXPECT_NEAR(curve.NearestParamFrom(point, At(share + 0.02)), At(share), 1e-6);
    // From a far starting guess only the distance is checked, not the parameter: another parameter
    // whose point lies within 0.02 also passes.
    EXPECT_THAT(curve.PointOn(curve.NearestParamFrom(point, At(1 - share))), IsWithin(0.02, point));
  }
}

TEST_P(CurveContract, CopiesKeepTheParameters) {
  const SPtr<MbCurve3D> mapped = curve.Transformed(kAwkwardMap);
  const SPtr<MbCurve3D> reversed = curve.Reversed();
  for (const double share : kShares) {
    EXPECT_THAT(mapped->PointOn(At(share)), IsNear(curve.PointOn(At(share)) * kAwkwardMap));
    EXPECT_THAT(reversed->PointOn(At(1 - share)), IsNear(curve.PointOn(At(share))));
  }
}

TEST_P(CurveContract, PartsAddUpToTheWhole) {
  // The sense -1 makes the part run backwards, from share 0.8 down to 0.3, with its own parameters
  // starting at 0.
  const SPtr<MbCurve3D> middle = curve.Trimmed(At(0.8), At(0.3), -1);
  EXPECT_EQ(middle->GetTMin(), 0);
  EXPECT_THAT(middle->GetStartPoint(), IsNear(curve.PointOn(At(0.8))));
  EXPECT_THAT(middle->GetEndPoint(), IsNear(curve.PointOn(At(0.3))));
  const auto lengthOf = [this](double from, double to) { return curve.Trimmed(At(from), At(to))->GetMetricLength(); };
  // What the middle leaves: on a closed curve one part from 0.8 across the seam to 0.3, on an open
  // one the two ends, 0 to 0.3 and 0.8 to 1.
  const double rest = curve.IsClosed() ? lengthOf(0.8, 0.3) : lengthOf(0, 0.3) + lengthOf(0.8, 1);
  EXPECT_NEAR(middle->GetMetricLength() + rest, curve.GetMetricLength(), 1e-6);

  double pieces = 0;
  for (const SPtr<MbCurve3D>& piece : curve.SmoothPieces()) {
    EXPECT_EQ(piece->GetBreaks().size(), 2u);
    pieces += piece->GetMetricLength();
  }
  EXPECT_NEAR(pieces, curve.GetMetricLength(), 1e-6);
}

TEST_P(CurveContract, HasTheShapeOfItsSpline) {
  const SPtr<MbNurbs3D> nurbs = curve.NurbsCurve();
  EXPECT_NEAR(nurbs->GetSpan(), curve.GetSpan(), 1e-12);
  EXPECT_EQ(nurbs->IsClosed(), curve.IsClosed());
  // Distance to the spline is measured instead of comparing points at equal parameters, so the
  // spline may run at another pace along the same shape.
  for (const double share : kShares) EXPECT_LT(nurbs->DistanceToPoint(curve.PointOn(At(share))), 1e-5);
}

TEST_P(CurveContract, SamplesKeepTheLimitsAndTheCorners) {
  const MbStepData step(MbStepData::kBySag | MbStepData::kByLength, 0.002, 0, 1.5);
  const std::vector<double> params = curve.Sample(step);
  EXPECT_THAT(params, testing::IsSupersetOf(curve.GetBreaks()));
  EXPECT_LT(params.size(), 600u);
  for (size_t i = 1; i < params.size(); ++i) {
    const MbCartPoint3D start = curve.PointOn(params[i - 1]);
    const MbCartPoint3D end = curve.PointOn(params[i]);
    ASSERT_LT(params[i - 1], params[i]);
    EXPECT_LE(Distance(start, end), step.length + kSameSpot);
    // The sag is probed at the parameter midpoint of each step, against the chord between its
    // ends.
    EXPECT_LE(DistanceToSegment(start, end, curve.PointOn((params[i - 1] + params[i]) / 2)), step.sag);
  }
  // A sag of 1e-300 is out of reach in practice, so this checks that the number of samples stays
  // bounded.
  EXPECT_LE(curve.Sample({MbStepData::kBySag, 1e-300}).size(), 3 * MbStepData::kMostSteps);
}
