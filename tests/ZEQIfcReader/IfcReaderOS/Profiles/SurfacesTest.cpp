/*
 * Checks how IFC surfaces, and curves that lie on them, are turned into the geometry kernel's
 * objects. The fixture's helpers each add one entity and return its reference as text, so calls
 * nest from points through curve and profile to surface. Surface and Curve then convert the entity
 * behind such a reference, and the tests judge the result by end points, parameter ranges, contour
 * areas or null. Most shapes stand in the frame `raised`, which takes local (x, y, z) to global
 * (-y, x, z + 5).
 */
#include "ZEQIfcReader/IfcReaderOS/Profiles/SurfaceCurves.h"
#include "ifc/classes/IfcCurve.h"
#include "ifc/classes/IfcSurface.h"
#include "q7g/curves/PlaneCurves.h"
#include "q7g/surfaces/CurveBoundedSurface.h"
#include "q7g/surfaces/SurfaceCurve.h"
#include "support/IfcGeometry.h"

namespace {

using namespace ZEQ;
using Math::kHalfPi;
using Math::kPi;

class IfcSurfaces : public IfcGeometryTest {
 protected:
  SPtr<MbSurface> Surface(const std::string& surface) {
    return surfcrv::convSurface(Get<IfcSurface>(surface), degrees);
  }
  SPtr<MbCurve3D> Curve(const std::string& curve) { return surfcrv::convCurve3D(Get<IfcCurve>(curve), degrees); }

  // The points are (u, v) parameters of the surface in the file's own units, so an angle is given
  // in degrees and not in the radians of the converted surface.
  std::string Pcurve(const std::string& surface, std::initializer_list<Values> points) {
    return Add("IFCPCURVE(" + surface + "," + Polyline(points) + ")");
  }
  std::string Open(const std::string& curve, const std::string& type = ".CURVE.") {
    return Add("IFCARBITRARYOPENPROFILEDEF(" + type + ",$," + curve + ")");
  }
  std::string CentreLine(const std::string& curve) {
    return Add("IFCCENTERLINEPROFILEDEF(.CURVE.,$," + curve + ",1.)");
  }
  // The direction has length 2 on purpose. The expected points rise by the depth alone, 10 at v =
  // 1 and 5 at v = 0.5, so the vector must be normalised before the depth is applied.
  std::string Extrusion(const std::string& profile) {
    return Add("IFCSURFACEOFLINEAREXTRUSION(" + profile + "," + raised + "," + Direction({0, 0, 2}) + ",10.)");
  }
  std::string Revolution(const std::string& profile) {
    const std::string axis = Add("IFCAXIS1PLACEMENT(@zero," + Direction({0, 1, 0}) + ")");
    return Add("IFCSURFACEOFREVOLUTION(" + profile + "," + raised + "," + axis + ")");
  }
  // Two rows along u, of three points along v.
  std::string Patch(const std::string& multiplicities) {
    // The degrees are 1 and 2 with two rows of three points, so the multiplicities must add up to
    // 2 + 1 + 1 = 4 along u and 3 + 2 + 1 = 6 along v. "(2,2),(3,3)" fits.
    return Add("IFCBSPLINESURFACEWITHKNOTS(1,2,(" + Points({{0, 0, 0}, {0, 1, 2}, {0, 2, 0}}) + "," +
               Points({{8, 0, 0}, {8, 1, 2}, {8, 2, 0}}) + "),.UNSPECIFIED.,.F.,.F.,.F.," + multiplicities +
               ",(0.,4.),(0.,1.),.UNSPECIFIED.)");
  }

  // Its X axis is the global Y.
  const std::string raised = Position({0, 0, 5}, {0, 0, 1}, {0, 1, 0});
  // Members are initialised in the order of their declaration, so `raised` has to stay above this
  // line and the next, which both build on its text.
  const std::string plane = Add("IFCPLANE(" + raised + ")");
  const std::string cylinder = Add("IFCCYLINDRICALSURFACE(" + raised + ",2.)");
};

TEST_F(IfcSurfaces, KeepThePlacementAndTheParametersOfTheFile) {
  const std::string circle = Add("IFCCIRCLEPROFILEDEF(.CURVE.,$,$,2.)");
  // Each expected point can be worked out by hand. On the cylinder (90, 3) is local (0, 2, 3),
  // hence global (-2, 0, 8). On the patch u = 1 of 4 gives x = 2, and v = 0.5 gives y = 1 and z =
  // 2 * 0.5 * 0.5 * 2 = 1. Two cases with 3D profile points expect no placement at all: the closed
  // profile ends at its own (4, 0, 2), and the last revolution turns (2, 3, 0) about the global Y
  // axis into (0, 3, -2).
  const struct {
    std::string surface;
    MbCartPoint uv;
    MbCartPoint3D expected;
  } cases[] = {{plane, {1, 2}, {-2, 1, 5}},
               {cylinder, {90, 3}, {-2, 0, 8}},
               {Add("IFCSPHERICALSURFACE(" + raised + ",2.)"), {0, 30}, {0, std::sqrt(3), 6}},
               {Add("IFCTOROIDALSURFACE(" + raised + ",4.,1.)"), {180, 90}, {0, -4, 6}},
               {Patch("(2,2),(3,3)"), {1, 0.5}, {2, 1, 1}},
               {Extrusion(circle), {90, 0.5}, {-2, 0, 10}},
               {Extrusion(Open(Polyline({{0, 0, 0}, {4, 0, 2}}))), {0.5, 1}, {0, 2, 16}},
               {Extrusion(Add("IFCARBITRARYCLOSEDPROFILEDEF(.CURVE.,$," + Polyline({{0, 0, 0}, {4, 0, 2}}) + ")")),
                {1, 0},
                {4, 0, 2}},
               {Extrusion(CentreLine(Polyline({{0, 0}, {4, 0}}))), {0.5, 1}, {0, 2, 15}},
               {Extrusion(Add("IFCDERIVEDPROFILEDEF(.CURVE.,$," + CentreLine(Polyline({{0, 0}, {4, 0}})) + "," +
                              Add("IFCCARTESIANTRANSFORMATIONOPERATOR2D($,$," + Point({1, 0}) + ",$)") + ",$)")),
                {0.5, 1},
                {0, 3, 15}},
               {Revolution(Open(Polyline({{2, 0}, {2, 6}}))), {90, 0.5}, {-3, 0, 3}},
               {Revolution(CentreLine(Polyline({{2, 0}, {2, 6}}))), {90, 0.5}, {-3, 0, 3}},
               {Revolution(Open(Polyline({{2, 0, 0}, {2, 6, 0}}))), {90, 0.5}, {0, 3, -2}}};
  for (const auto& [surface, uv, expected] : cases) {
    // The line in parameter space ends at `uv`, so the end of the converted curve is the surface
    // point at `uv`. This covers the scaling of the parameters together with the shape.
    EXPECT_THAT(Curve(Pcurve(surface, {{0, 0}, {uv.x, uv.y}}))->GetEndPoint(), IsNear(expected)) << surface;
  }
}

TEST_F(IfcSurfaces, UnsoundOnesGiveNull) {
  // The trimmed surface names itself as its basis, so following the reference without a check
  // would never end.
  file.AddLines("#1=IFCRECTANGULARTRIMMEDSURFACE(#1,0.,0.,1.,1.,.T.,.T.);");
  // The two patches have multiplicity sums of 3 instead of 4 along u, and of 2000000003 instead of
  // 6 along v. The others have an open profile marked as an area, a profile without a curve, and a
  // bounded plane without an outer boundary.
  for (const std::string& surface : {std::string("#1"), Patch("(2,1),(3,3)"), Patch("(2,2),(3,2000000000)"),
                                     Extrusion(Open(Polyline({{0, 0}, {4, 0}}), ".AREA.")), Revolution(Open("$")),
                                     Add("IFCCURVEBOUNDEDPLANE(" + plane + ",$,())")}) {
    EXPECT_FALSE(Surface(surface)) << surface;
  }
}

TEST_F(IfcSurfaces, RectangularTrimsFollowTheirSenseOverTheSeam) {
  const auto rangeOf = [&](const std::string& trims) {
    return Surface(Add("IFCRECTANGULARTRIMMEDSURFACE(" + cylinder + "," + trims + ")"))->GetRange();
  };
  // Going up from 270 degrees to 90 crosses the seam, so the end becomes 90 + 360 = 450 degrees,
  // which is five quarter turns.
  EXPECT_THAT(rangeOf("270.,1.,90.,3.,.T.,.T.").pmax, IsAt(5 * kHalfPi, 3));
  // With both senses reversed the trim runs down from 270 to 90 degrees and from 3 to 1, so the
  // second pair holds the minimum.
  EXPECT_THAT(rangeOf("270.,3.,90.,1.,.F.,.F.").pmin, IsAt(kHalfPi, 1));
  // A full turn must stay 360 degrees and not shrink to an empty range because both ends are the
  // same point.
  EXPECT_THAT(rangeOf("0.,0.,360.,3.,.T.,.T.").pmax, IsAt(2 * kPi, 3));
}

TEST_F(IfcSurfaces, BoundedOnesKeepTheBoundariesThatConvert) {
  const auto areasOf = [&](const std::string& surface) {
    const SPtr<MbSurface> bounded = Surface(surface);
    std::vector<double> areas;
    for (const auto& contour : bounded->As<MbCurveBoundedSurface>()->GetContours())
      areas.push_back(SignedArea(*contour));
    return areas;
  };
  // The circle of radius zero does not convert and is left out, while the small triangle of area
  // 0.5 stays.
  const std::string holes = Add("IFCCIRCLE(@origin,0.)") + "," + Polyline({{1, 1}, {2, 1}, {1, 2}, {1, 1}});
  const std::string outline = Polyline({{0, 0}, {6, 0}, {0, 6}, {0, 0}});
  EXPECT_THAT(areasOf(Add("IFCCURVEBOUNDEDPLANE(" + plane + "," + outline + ",(" + holes + "))")),
              testing::ElementsAre(18, 0.5));

  const auto boundary = [&](const std::string& pcurve) {
    return Add("IFCBOUNDARYCURVE((" + Segment(pcurve) + "),.F.)");
  };
  // A quarter line does not close, so it cannot bound an area. The other boundary encloses half a
  // turn by 3, an area of 3 * pi in radians, and starts below zero to cross the seam.
  const std::string open = boundary(Pcurve(cylinder, {{0, 0}, {90, 0}}));
  const std::string closed = boundary(Pcurve(cylinder, {{-90, 0}, {90, 0}, {90, 3}, {-90, 3}, {-90, 0}}));
  EXPECT_THAT(areasOf(Add("IFCCURVEBOUNDEDSURFACE(" + cylinder + ",(" + open + "," + closed + "),.F.)")),
              testing::ElementsAre(testing::DoubleNear(3 * kPi, 1e-9)));
  // Once no boundary is left the result is null, not an unbounded cylinder.
  EXPECT_FALSE(Surface(Add("IFCCURVEBOUNDEDSURFACE(" + cylinder + ",(" + open + "),.F.)")));
}

TEST_F(IfcSurfaces, ASurfaceCurveFallsBackOnItsSpaceCurve) {
  const auto convert = [&](const std::string& pcurves) {
    return Curve(Add("IFCSURFACECURVE(" + Polyline({{0, 0, 0}, {7, 7, 7}}) + ",(" + pcurves + "),.CURVE3D.)"));
  };
  // On the cylinder this is an arc from (0, 2, 5) to (-2, 0, 5). The line on the plane below is
  // the chord between the same two ends, so the pair meets at its ends but not between them.
  const std::string ring = Pcurve(cylinder, {{0, 0}, {90, 0}});
  EXPECT_EQ(convert(ring)->As<MbSurfaceIntersectionCurve>()->GetBuildType(), -1);
  EXPECT_EQ(convert(ring + "," + Pcurve(plane, {{2, 0}, {0, 2}}))->As<MbSurfaceIntersectionCurve>()->GetBuildType(), 0);
  EXPECT_THAT(convert("")->GetEndPoint(), IsAt(7, 7, 7));
  // One parameter curve without a surface is enough to give up the pair, although `ring` converts
  // by itself. The space curve with its end at (7, 7, 7) is taken instead.
  EXPECT_THAT(convert(ring + "," + Pcurve("$", {{2, 0}, {0, 2}}))->GetEndPoint(), IsAt(7, 7, 7));
}

TEST_F(IfcSurfaces, ADirectrixLiesOnItsReferenceSurface) {
  const std::string directrix = Polyline({{0, 0}, {3, 0}});
  const auto endOn = [&](const std::string& reference) {
    const auto* surface = Get<IfcSurface>(reference);
    return surfcrv::getCurveOnSurface(Also<IfcCurve>(directrix), surface, degrees)->GetEndPoint();
  };
  EXPECT_THAT(endOn(plane), IsAt(0, 3, 5));
  // Here the curve ends at the profile's own end (4, 1) at height 0. Neither the directrix's end
  // (3, 0) nor the frame `raised` shows in the result.
  EXPECT_THAT(endOn(Extrusion(Open(Polyline({{0, 0}, {4, 1}})))), IsAt(4, 1, 0));
}

}  // namespace
