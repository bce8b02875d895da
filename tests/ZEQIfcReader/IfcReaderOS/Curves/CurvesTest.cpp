/*
 * Builds small IFC curve entities as text and checks the plane curves, space curves, contours and
 * dimensions made of them. The fixture's helpers add an entity and return its reference, so curves
 * nest by passing one helper's result to the next; Plane, Contour and Space then run the
 * conversion, with angles in degrees. A curve that cannot be converted is expected to come back as
 * null. Some tests feed loops and heavy repetition, where the conversion must come to an end.
 */
#include "ZEQIfcReader/IfcReaderOS/Curves/CurveDimension.h"
#include "ZEQIfcReader/IfcReaderOS/Curves/Curves2D.h"
#include "ZEQIfcReader/IfcReaderOS/Curves/Curves3D.h"
#include "ifc/classes/IfcCurve.h"
#include "q7g/curves/DerivedCurves.h"
#include "q7g/curves/PlaneCurves.h"
#include "support/IfcGeometry.h"

namespace {

using namespace ZEQ;
using Math::kPi;

class IfcCurves : public IfcGeometryTest {
 protected:
  SPtr<MbCurve> Plane(const std::string& curve) { return crv2d::convCurve2D(Get<IfcCurve>(curve), degrees); }
  SPtr<MbContour> Contour(const std::string& curve) { return crv2d::convContour2D(Get<IfcCurve>(curve), degrees); }
  SPtr<MbCurve3D> Space(const std::string& curve) { return crv3d::convCurve3D(Get<IfcCurve>(curve), degrees); }

  static std::string At(double parameter) { return "IFCPARAMETERVALUE(" + std::to_string(parameter) + ")"; }
  // The rest holds the sense of the trim and the preferred kind of trim value, so by default a
  // curve follows its basis and is cut by parameters.
  std::string Trimmed(const std::string& basis, const std::string& from, const std::string& to,
                      const std::string& rest = ".T.,.PARAMETER.") {
    return Add("IFCTRIMMEDCURVE(" + basis + ",(" + from + "),(" + to + ")," + rest + ")");
  }
  std::string Line(Values point, Values direction, const std::string& magnitude) {
    return Add("IFCLINE(" + Point(point) + "," + Add("IFCVECTOR(" + Direction(direction) + "," + magnitude + ")") +
               ")");
  }
  std::string Composite(const std::string& segments) { return Add("IFCCOMPOSITECURVE((" + segments + "),.F.)"); }
  std::string Spline(const std::string& points, const std::string& closed, const std::string& knots) {
    return Add("IFCBSPLINECURVEWITHKNOTS(2," + points + ",.UNSPECIFIED.," + closed + ",.F.," + knots +
               ",.UNSPECIFIED.)");
  }
};

TEST_F(IfcCurves, ConicsAreTrimmedInTheModelsAngleUnit) {
  const std::string ellipse = Add("IFCELLIPSE(" + Position2D({10, 0}, {0, 2}) + ",1.,3.)");
  // The ellipse's first axis points along y and its second along -x, so 90 degrees lies at (10 -
  // 3, 0). Against the sense of the basis, the way from 90 to 0 is one quarter and not three.
  const SPtr<MbCurve> quarter = Plane(Trimmed(ellipse, At(90), At(0), ".F.,.UNSPECIFIED."));
  EXPECT_THAT(quarter->GetStartPoint(), IsAt(7, 0));
  EXPECT_NEAR(quarter->GetSpan(), kPi / 2, 1e-12);

  const std::string circle = Add("IFCCIRCLE(@origin,2.)");
  const SPtr<MbCurve3D> half = Space(Trimmed(circle, At(270), At(450)));
  EXPECT_THAT(half->PointOn(kPi / 2), IsAt(2, 0, 0));
  EXPECT_THAT(half->GetEndPoint(), IsAt(0, 2, 0));
  EXPECT_TRUE(Space(Trimmed(circle, At(0), At(360)))->IsClosed());
  // The circle is placed in space and the ellipse in the plane, and neither conversion takes the
  // other's kind.
  EXPECT_FALSE(Plane(circle));
  EXPECT_FALSE(Space(ellipse));
}

TEST_F(IfcCurves, ALineIsUnboundedAsABasis) {
  const std::string line = Line({1, 0}, {0, 5}, "2.");
  // On its own the line is a segment as long as its vector, 2. As a basis it has no ends, so -1
  // and 4 are both valid, and 4 * 2 gives y = 8.
  EXPECT_THAT(Plane(line)->GetEndPoint(), IsAt(1, 2));
  EXPECT_THAT(Plane(Trimmed(line, At(-1), At(4)))->GetEndPoint(), IsAt(1, 8));
  const std::string unitLine = Line({1, 0}, {0, 5}, "1.0000005");
  // A vector of length 1, within a small tolerance, leaves the line unbounded even on its own.
  EXPECT_FALSE(Plane(unitLine)->IsBounded());
  EXPECT_THAT(Plane(Trimmed(Trimmed(unitLine, At(0), At(7)), At(1), At(6)))->GetEndPoint(), IsAt(1, 6));
}

TEST_F(IfcCurves, TrimsChooseBetweenPointAndParameter) {
  const std::string line = Line({0, 0, 0}, {0, 0, 2}, "3.");
  const std::string both = Point({1, 0, 9}) + "," + At(2);
  // Parameter 2 times the vector's length 3 gives z = 6, while the point is dropped onto the line
  // at z = 9. It may lie 1 off the line; the one at 1.01 below is refused.
  EXPECT_THAT(Space(Trimmed(line, At(0), both))->GetEndPoint(), IsAt(0, 0, 6));
  EXPECT_THAT(Space(Trimmed(line, At(0), both, ".T.,.CARTESIAN."))->GetEndPoint(), IsAt(0, 0, 9));
  for (const std::string& refused :
       {Trimmed(line, At(0), Point({1.01, 0, 9})), Trimmed(line, At(0), ""), Trimmed(line, At(1), At(1)),
        Trimmed(line, At(2), At(1)), Trimmed(line, At(1), At(2), ".F.,.PARAMETER.")}) {
    EXPECT_FALSE(Space(refused)) << refused;
  }
}

TEST_F(IfcCurves, IndexedCurvesUseEveryIndex) {
  const auto indexed = [&](const std::string& points, const std::string& segments) {
    return Add("IFCINDEXEDPOLYCURVE(" + points + "," + segments + ",.F.)");
  };
  const std::string flat = Add("IFCCARTESIANPOINTLIST2D(((0.,2.),(0.,0.),(4.,0.),(5.,1.),(4.,2.)))");
  const std::string solid = Add("IFCCARTESIANPOINTLIST3D(((0.,2.,1.),(0.,0.,1.),(4.,0.,1.),(5.,1.,1.),(4.,2.,1.)))");
  // Both spellings must yield the same three segments, so straight pieces that follow one another
  // are joined into one.
  for (const std::string straight : {"IFCLINEINDEX((1,2,3))", "IFCLINEINDEX((1,2)),IFCLINEINDEX((2,3))"}) {
    const std::string segments = "(" + straight + ",IFCARCINDEX((3,4,5)),IFCLINEINDEX((5,1)))";
    // A rectangle of 4 by 2 and a half disc of radius 1. Indices count from 1, which is why 0 and
    // 6 are refused below.
    EXPECT_NEAR(SignedArea(*Plane(indexed(flat, segments))), 8 + kPi / 2, 1e-12);
    const SPtr<MbCurve3D> curve = Space(indexed(solid, segments));
    EXPECT_EQ(curve->As<MbContour3D>()->GetSegmentsCount(), 3u);
    EXPECT_NEAR(curve->GetMetricLength(), 10 + kPi, 1e-12);
  }
  EXPECT_EQ(Plane(indexed(flat, "$"))->GetSpan(), 4);
  EXPECT_FALSE(Space(indexed(flat, "$")));
  for (const char* broken : {"(IFCLINEINDEX((1,6)))", "(IFCLINEINDEX((0,1)))", "(IFCARCINDEX((1,2)))",
                             "(IFCLINEINDEX((1)),IFCARCINDEX((3,4,5)))"}) {
    EXPECT_FALSE(Plane(indexed(flat, broken))) << broken;
  }
}

TEST_F(IfcCurves, SplinesTakeTheirPointsAndKnotsAsGiven) {
  const std::string quarter = Add("IFCRATIONALBSPLINECURVEWITHKNOTS(2," + Points({{1, 0}, {1, 1}, {0, 1}}) +
                                  ",.UNSPECIFIED.,.F.,.F.,(3,3),(0.,1.),.UNSPECIFIED.,(1.,0.7071067811865476,1.))");
  EXPECT_NEAR(Plane(quarter)->GetMetricLength(), kPi / 2, 1e-9);

  // The square of side 2 with parabolas for corners.
  const std::string knots = "(1,1,1,1,1,1,1,1,1),(0.,1.,2.,3.,4.,5.,6.,7.,8.)";
  // The first list repeats its first two points, as many as the degree, to close the curve; the
  // second leaves that to the conversion. The nine knots fit the longer list, 6 + 2 + 1, and must
  // serve for both.
  for (const std::string& points :
       {Points({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}, {2, 0}}), Points({{0, 0}, {2, 0}, {2, 2}, {0, 2}})}) {
    // Each parabola cuts a third off a corner triangle of area 1/2, which makes 1/6 four times.
    EXPECT_NEAR(SignedArea(*Plane(Spline(points, ".T.", knots))), 4 - 4.0 / 6, 1e-9);
    EXPECT_TRUE(Space(Spline(points, ".T.", knots))->IsClosed());
  }
  // Three points of degree 2 need six knots. The lists give five, then far too many, then one knot
  // for two multiplicities, then knots that run downwards.
  for (const char* broken : {"(3,2),(0.,1.)", "(3,2000000000),(0.,1.)", "(3,3),(0.)", "(3,3),(1.,0.)"}) {
    EXPECT_FALSE(Plane(Spline(Points({{1, 0}, {1, 1}, {0, 1}}), ".F.", broken))) << broken;
  }
}

TEST_F(IfcCurves, ContoursReverseSkipAndCloseSmallGaps) {
  // The circle without radius drops out, the third segment runs backwards from (4, 0.0004) to (0,
  // 3), and the gaps of 0.0004 are closed. The polyline below, whose ends are 0.001 apart, stays
  // open.
  const SPtr<MbContour> triangle = Contour(
      Composite(Segment(Polyline({{0, 0}, {4, 0}})) + "," + Segment(Add("IFCCIRCLE(@origin,0.)")) + "," +
                Segment(Polyline({{0, 3}, {4, 0.0004}}), ".F.") + "," + Segment(Polyline({{0, 3}, {0, 0.0004}}))));
  EXPECT_EQ(triangle->GetSegmentsCount(), 3u);
  EXPECT_TRUE(triangle->IsClosed() && triangle->CheckConnection(1e-12));
  EXPECT_NEAR(SignedArea(*triangle), 6, 1e-2);
  EXPECT_FALSE(Contour(Polyline({{0, 0}, {4, 0}, {0, 0.001}}))->IsClosed());
  EXPECT_TRUE(Contour(Composite(Segment("$")))->IsEmpty());
}

TEST_F(IfcCurves, ReparametrisedSegmentsRunToTheirLength) {
  const auto reparametrised = [&](const std::string& parent) {
    return Composite(Add("IFCREPARAMETRISEDCOMPOSITECURVESEGMENT(.CONTINUOUS.,.F.," + parent + ",10.)"));
  };
  const std::string circle = Add("IFCCIRCLE(@origin,2.)");
  // The segment's length 10 stands for the full turn, so 2.5 is a quarter, taken clockwise because
  // of the sense .F.
  EXPECT_THAT(Space(reparametrised(circle))->PointOn(2.5), IsAt(0, -2, 0));
  EXPECT_EQ(Space(reparametrised(Composite(Segment(circle))))->GetSpan(), 0);
}

TEST_F(IfcCurves, OffsetsLieToTheLeftAndFold) {
  const auto offset = [&](const std::string& basis, const std::string& by) {
    return Add("IFCOFFSETCURVE2D(" + basis + "," + by + ",.F.)");
  };
  const std::string rod = Polyline({{0, 0}, {4, 0}});
  // Offsets of 2 and 1 fold into a single one of 3, whose basis is the polyline itself.
  const SPtr<MbCurve> twice = Plane(offset(offset(rod, "2."), "1."));
  EXPECT_EQ(twice->As<MbOffsetCurve>()->GetBasisCurve()->IsA(), MbeCurveType::Polyline);
  EXPECT_THAT(twice->GetEndPoint(), IsAt(4, 3));
  EXPECT_EQ(Plane(offset(rod, "1.E-9"))->IsA(), MbeCurveType::Polyline);
  EXPECT_THAT(Space(Add("IFCOFFSETCURVE3D(" + rod + ",2.,.F.,@up)"))->GetEndPoint(), IsAt(4, 2, 0));
}

TEST_F(IfcCurves, ReferencesThatLoopOrDoubleComeToAnEnd) {
  file.AddLines("#1=IFCTRIMMEDCURVE(#1,(" + At(0) + "),(" + At(1) + "),.T.,.PARAMETER.);");
  EXPECT_FALSE(Plane("#1"));
  EXPECT_FALSE(Space("#1"));
  EXPECT_EQ(surf::getIfcCurveDim(Get<IfcCurve>("#1")), 0u);

  std::string doubled = Polyline({{0, 0}, {4, 0}});
  // Sixty levels of doubling stand for 2^60 polylines, so the conversion has to stop early and
  // still return a curve.
  for (int level = 0; level < 60; ++level) doubled = Composite(Segment(doubled) + "," + Segment(doubled));
  EXPECT_LT(Plane(doubled)->GetSpan(), 1e6);
}

TEST_F(IfcCurves, CompositesFollowEveryRepeatOfAParentWithinTheBoundOnTheWork) {
  const std::string corner = Polyline({{0, 0}, {4, 0}, {4, 3}});
  const SPtr<MbContour> retraced = Contour(Composite(Segment(corner) + "," + Segment(corner, ".F.")));
  EXPECT_EQ(retraced->GetSegmentsCount(), 2u);
  // There and back over 4 + 3 gives 14; a parent skipped at its second use would leave 7.
  EXPECT_DOUBLE_EQ(retraced->GetMetricLength(), 14);
  EXPECT_THAT(retraced->GetEndPoint(), IsAt(0, 0));

  std::string points = Point({0, 0});
  for (int i = 1; i < 1000; ++i) points += "," + Point({double(i), 0});
  const std::string once = Segment(Add("IFCPOLYLINE((" + points + "))"));
  const auto repeated = [&](int count) {
    std::string segments = once;
    for (int i = 1; i < count; ++i) segments += "," + once;
    return Space(Composite(segments))->As<MbContour3D>()->GetSegmentsCount();
  };
  EXPECT_EQ(repeated(100), 100u);
  // Each repeat is charged the conversion of a thousand points and their weight, some 2,000 against a bound of ten
  // million.
  EXPECT_THAT(repeated(20000), testing::AllOf(testing::Gt(4900u), testing::Lt(5000u)));
}

TEST_F(IfcCurves, TellTheirDimension) {
  // Curves without points or segments have dimension 0, whereas an offset curve in space has 3
  // even when its basis is missing.
  const std::pair<std::string, unsigned> cases[] = {
      {Trimmed(Add("IFCCIRCLE(" + Position2D({0, 0}) + ",1.)"), At(0), At(1)), 2},
      {Composite(Segment(Polyline({{0, 0, 0}, {1, 0, 0}}))), 3},
      {Line({0, 0}, {1, 0}, "1."), 2},
      {Add("IFCOFFSETCURVE3D($,2.,.F.,@up)"), 3},
      {Add("IFCINDEXEDPOLYCURVE(" + Add("IFCCARTESIANPOINTLIST2D(((0.,2.)))") + ",$,$)"), 2},
      {Polyline({}), 0},
      {Composite(""), 0}};
  for (const auto& [curve, dimension] : cases)
    EXPECT_EQ(surf::getIfcCurveDim(Get<IfcCurve>(curve)), dimension) << curve;
}

}  // namespace
