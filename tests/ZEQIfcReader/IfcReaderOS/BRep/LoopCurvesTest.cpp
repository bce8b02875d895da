/*
 * Checks the helpers that compare the curves of a face loop, join them in the parameter plane of a
 * surface and turn them into a polygon. Both the joining and the polygon depend on where one curve
 * ends and its neighbour in the list starts.
 */
#include <gtest/gtest.h>

#include "ZEQIfcReader/IfcReaderOS/BRep/LoopCurves.h"
#include "q7g/curves/Line.h"
#include "q7g/surfaces/ElementarySurfaces.h"

namespace {

using namespace ZEQ::brep;
using Math::kHalfPi;
using Math::kTwoPi;

SPtr<MbCurve> Segment(const MbCartPoint& from, const MbCartPoint& to) { return MakeSPtr<MbLineSegment>(from, to); }

TEST(IsSimilarCurves, ComparesEndsAndLengths) {
  const auto bent = [](double height) { return MbPolyline::Through({{0, 0}, {5, height}, {10, 0}}); };
  const auto straight = Segment({0, 0}, {10, 0});
  EXPECT_TRUE(IsSimilarCurves(*straight, *bent(0.7)));
  // Bent to 0.7 the line is about 10.098 long against 10, and bent to 0.72 about 10.103; the limit
  // lies between.
  EXPECT_FALSE(IsSimilarCurves(*straight, *bent(0.72)));
  EXPECT_FALSE(IsSimilarCurves(*straight, *Segment({0, 0}, {10, 0.02})));
  EXPECT_FALSE(IsSimilarCurves(*straight, *straight->Reversed()));
  EXPECT_TRUE(IsSimilarCurves(*Segment({0, 0}, {1e-10, 0}), *Segment({0, 0}, {0, 0})));
  EXPECT_FALSE(IsSimilarCurves(*Segment({0, 0}, {1e-10, 0}), *Segment({0, 0}, {1e-8, 0})));
}

TEST(FixFaceLoopParamCurves, ShiftsByTheGapOnPeriodicSurfacesOnly) {
  const LoopCurves given = {Segment({0, 0}, {1, 0}), Segment({1.00001 + kTwoPi, 0}, {1 + kTwoPi, 1})};
  LoopCurves loop = given;
  FixFaceLoopParamCurves(loop, MbPlane(MbPlacement3D()));
  EXPECT_EQ(loop, given);
  FixFaceLoopParamCurves(loop, MbCylinderSurface(MbPlacement3D(), 1));
  EXPECT_EQ(loop[0], given[0]);
  // The start goes back by the whole gap of 2 pi + 0.00001; a shift by the period alone would
  // leave it at 1.00001.
  EXPECT_TRUE(Coincide(loop[1]->GetStartPoint(), {1, 0}));
}

TEST(FixFaceLoopParamCurves, WalksBackwardsWhereAPoleStopsIt) {
  // The first curve ends at the pole with u = 1, which the second cannot meet by whole turns. So
  // the loop is joined backwards from its start: the third curve moves by -2 pi to run from (0, 0)
  // to (1, 0), and the second by 2 pi to end at (0, 0).
  LoopCurves loop = {Segment({1, 0}, {1, kHalfPi}), Segment({-kTwoPi, kHalfPi}, {-kTwoPi, 0}),
                     Segment({kTwoPi, 0}, {kTwoPi + 1, 0})};
  FixFaceLoopParamCurves(loop, MbSphereSurface(MbPlacement3D(), 1));
  EXPECT_TRUE(Coincide(loop[2]->GetEndPoint(), {1, 0}));
  EXPECT_TRUE(Coincide(loop[1]->GetEndPoint(), {0, 0}));
}

TEST(CalculatePolygon, FollowsTheOrderInWhichTheCurvesChain) {
  const MbCartPoint a{0, 0}, b{1, 0}, c{0, 1};
  const std::vector<MbCartPoint> corners = {a, b, c};
  EXPECT_EQ(calculatePolygon(LoopCurves{Segment(a, b), Segment(b, c), Segment(c, a)}, 0.1), corners);
  EXPECT_EQ(calculatePolygon(LoopCurves{Segment(c, a), Segment(b, c), Segment(a, b)}, 0.1), corners);
  // The two curves meet end to end at b, so they chain in neither order.
  EXPECT_EQ(isTowardOfPolygon(LoopCurves{Segment(a, b), Segment(c, b)}), 0);
}

}  // namespace
