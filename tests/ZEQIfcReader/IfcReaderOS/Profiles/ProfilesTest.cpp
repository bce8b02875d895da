/*
 * Checks the sections made of IFC profile definitions by their area, extent and corners. The first
 * contour of a region is its outline and the others are holes. Profile writes the entity, Convert
 * turns it into a section, and AreaOf adds up the regions while also requiring that the contours
 * are closed. A profile that lacks its sizes or its curve is expected to give null.
 */
#include "ZEQIfcReader/IfcReaderOS/Profiles/Profiles.h"
#include "ifc/classes/IfcProfileDef.h"
#include "q7g/curves/PlaneCurves.h"
#include "support/IfcGeometry.h"

namespace {

using namespace ZEQ;
using Math::kPi;

// What a fillet of radius 1 takes from a right angle, or adds to it.
constexpr double kFillet = 1 - kPi / 4;

double AreaOf(const MbSweptData& section) {
  double area = 0;
  for (const MbSweptData::Region& region : section.GetRegions()) {
    for (const SPtr<MbContour>& contour : region.contours) {
      EXPECT_TRUE(contour->IsClosed() && contour->CheckConnection(1e-9));
      area += std::abs(SignedArea(*contour)) * (contour == region.contours.front() ? 1 : -1);
    }
  }
  return area;
}

class IfcProfiles : public IfcGeometryTest {
 protected:
  std::string Profile(const std::string& kind, const std::string& attributes) {
    return Add("IFC" + kind + "(.AREA.,$," + attributes + ")");
  }
  prof::Section Convert(const std::string& profile, SweptValuesAndSides* values = nullptr) {
    return prof::convProfile(Get<IfcProfileDef>(profile), degrees, MbPlacement3D::global, values);
  }
  static bool HasCorner(const prof::Section& section, const MbCartPoint& corner) {
    return std::ranges::any_of(section->GetContour(0)->SamplePoints({}),
                               [&](const MbCartPoint& point) { return Coincide(point, corner); });
  }
};

TEST_F(IfcProfiles, ParameterisedShapesHaveTheirAreaAndSize) {
  // Straight parts are sums of rectangles: the I-shape has two flanges of 100 * 15 and a web of
  // 170 * 10, in all 4700. A fillet of radius r counts r * r * kFillet, added in an inner corner
  // and taken from an outer one. The radius 50 finds no room beside the web, where (100 - 10) / 2
  // = 45, and is left out.
  const struct {
    const char *kind, *sizes;
    double area;
    MbCartPoint corner;
  } cases[] = {{"CIRCLE", "2.", 4 * kPi, {2, 2}},
               {"CIRCLEHOLLOW", "2.,0.5", 1.75 * kPi, {2, 2}},
               {"CIRCLEHOLLOW", "2.,2.", 4 * kPi, {2, 2}},
               {"ELLIPSE", "1.,3.", 3 * kPi, {1, 3}},
               {"RECTANGLE", "4.,2.", 8, {2, 1}},
               {"ROUNDEDRECTANGLE", "4.,2.,1.", 8 - 4 * kFillet, {2, 1}},
               {"RECTANGLEHOLLOW", "10.,8.,1.,$,$", 80 - 48, {5, 4}},
               {"RECTANGLEHOLLOW", "10.,8.,1.,1.,2.", 80 - 48 - 4 * (4 - 1) * kFillet, {5, 4}},
               {"TRAPEZIUM", "4.,2.,2.,3.", 6, {3, 1}},
               {"ISHAPE", "100.,200.,10.,15.,12.", 4700 + 4 * 144 * kFillet, {50, 100}},
               {"ISHAPE", "100.,200.,10.,15.,50.", 4700, {50, 100}},
               {"ASYMMETRICISHAPE", "100.,200.,10.,15.,2.,60.,$,3.", 4100 + 2 * (4 + 9) * kFillet, {50, 100}},
               {"CSHAPE", "100.,50.,3.,20.,2.", 684 - 4 * (25 - 4) * kFillet, {25, 50}},
               {"LSHAPE", "100.,$,10.,5.,2.", 1900 + (25 - 2 * 4) * kFillet, {50, 50}},
               {"TSHAPE", "100.,80.,10.,12.,5.,3.,2.", 1840 + 2 * (25 - 9 - 4) * kFillet, {40, 50}},
               {"USHAPE", "100.,50.,6.,10.,5.,3.", 1480 + 2 * (25 - 9) * kFillet, {25, 50}},
               {"ZSHAPE", "100.,50.,6.,10.,5.,3.", 1480 + 2 * (25 - 9) * kFillet, {47, 50}}};
  const std::string turned = Position2D({1000, 0}, {0, 2});
  for (const auto& [kind, sizes, area, corner] : cases) {
    SCOPED_TRACE(kind + std::string(sizes));
    const prof::Section plain = Convert(Profile(kind + std::string("PROFILEDEF"), std::string("$,") + sizes));
    EXPECT_NEAR(AreaOf(*plain), area, 1e-9);
    EXPECT_THAT(plain->GetContour(0)->GetBox().pmax, IsNear(corner));
    const prof::Section placed = Convert(Profile(kind + std::string("PROFILEDEF"), turned + "," + sizes));
    // The turned placement has its x axis along y and its y axis along -x. The shapes reach as far
    // below the middle as above it, so the largest x is 1000 + corner.y.
    EXPECT_THAT(placed->GetContour(0)->GetBox().pmax, IsAt(1000 + corner.y, corner.x));
    EXPECT_FALSE(Convert(Profile(kind + std::string("PROFILEDEF"), "$,$")));
  }
}

TEST_F(IfcProfiles, SlopesMoveTheInnerFaces) {
  // The angle whose tangent is 0.1.
  const std::string slope = "5.710593137499643";
  // The leg is 10 thick at its tip and gains 0.1 per unit over the 100 to the inner corner, where
  // it is 20 thick: -60 + 20 = -40. At 45 degrees both inner faces fall on one line and have no
  // corner.
  EXPECT_TRUE(HasCorner(Convert(Profile("LSHAPEPROFILEDEF", "$,120.,$,10.,$,$," + slope)), {-40, -40}));
  EXPECT_FALSE(Convert(Profile("LSHAPEPROFILEDEF", "$,120.,$,10.,$,$,45.")));

  const prof::Section web = Convert(Profile("TSHAPEPROFILEDEF", "$,100.,80.,20.,10.,$,$,$," + slope));
  // The web is 20 thick at half depth, so half of it is 10 - 0.1 * 50 = 5 at the foot and 10 + 0.1
  // * 40 = 14 under the flange.
  EXPECT_TRUE(HasCorner(web, {5, -50}) && HasCorner(web, {-14, 40}));
  const prof::Section flange = Convert(Profile("TSHAPEPROFILEDEF", "$,100.,80.,20.,10.,$,$,$,$," + slope));
  // The flange is 10 thick halfway out, at x = 20, which makes 8 at the tip and 11 at the web.
  EXPECT_TRUE(HasCorner(flange, {40, 42}) && HasCorner(flange, {-10, 39}));

  const prof::Section channel = Convert(Profile("USHAPEPROFILEDEF", "$,100.,60.,10.,10.,$,$," + slope));
  // Here the thickness of 10 holds at half width: 7 at the tip, 30 away, and 12 at the web, 20
  // away.
  EXPECT_TRUE(HasCorner(channel, {30, 43}) && HasCorner(channel, {-20, -38}));
}

TEST_F(IfcProfiles, ArbitraryOutlinesAreClosedAndKeepTheVoidsThatConvert) {
  const std::string unclosed = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const std::string voids = Add("IFCCIRCLE(@origin,0.)") + "," +
                            Add("IFCCIRCLE(" + Position({2, 2, 0}, {0, 0, 1}, {1, 0, 0}) + ",1.)") + "," +
                            Add("IFCCIRCLE(" + Position2D({5, 5}) + ",2.)");
  // The void without radius is left out, and the others take pi and 4 pi. The outline gets its
  // missing last side.
  EXPECT_NEAR(AreaOf(*Convert(Profile("ARBITRARYPROFILEDEFWITHVOIDS", unclosed + ",(" + voids + ")"))), 100 - 5 * kPi,
              1e-9);
  EXPECT_FALSE(Convert(Profile("ARBITRARYOPENPROFILEDEF", unclosed))->GetContour(0)->IsClosed());
  EXPECT_FALSE(Convert(Profile("ARBITRARYCLOSEDPROFILEDEF", "$")));
}

TEST_F(IfcProfiles, ACentreLineKeepsItsThicknessEitherWay) {
  const std::string profile = Profile("CENTERLINEPROFILEDEF", Polyline({{0, 0}, {10, 0}, {10, 10}}) + ",0.3");
  SweptValuesAndSides values;
  // Given a place for the values, the centre line stays open and half the thickness goes to either
  // side; without one it becomes a closed band.
  EXPECT_FALSE(Convert(profile, &values)->GetContour(0)->IsClosed());
  EXPECT_EQ(values.thickness1, 0.15);
  EXPECT_EQ(values.thickness2, 0.15);
  // The band covers 20 * 0.3, as the outer side gains at the bend what the inner one loses.
  EXPECT_NEAR(AreaOf(*Convert(profile)), 6, 1e-9);
}

TEST_F(IfcProfiles, ProfilesMadeOfOthers) {
  const std::string angle = Profile("LSHAPEPROFILEDEF", "$,100.,$,10.");
  EXPECT_TRUE(HasCorner(Convert(Profile("MIRROREDPROFILEDEF", angle + ",*,$")), {40, 50}));

  const std::string stretch = Add("IFCCARTESIANTRANSFORMATIONOPERATOR2DNONUNIFORM($,$," + Point({500, 0}) + ",2.,3.)");
  const std::string oval = Profile("DERIVEDPROFILEDEF", Profile("CIRCLEHOLLOWPROFILEDEF", "$,2.,1.") + "," + stretch);
  // The composite lists itself and a profile without a shape, and both drop out. The ring of 3 pi
  // grows by the factors 2 and 3.
  file.AddLines("#1=IFCCOMPOSITEPROFILEDEF(.AREA.,$,(" + angle + ",#1," + Profile("PROFILEDEF", "$") + "," + oval +
                "));");
  const prof::Section both = Convert("#1");
  EXPECT_EQ(both->GetRegions().size(), 2u);
  EXPECT_NEAR(AreaOf(*both), 1900 + 6 * 3 * kPi, 1e-9);
  EXPECT_EQ(Convert(Profile("COMPOSITEPROFILEDEF", "()"))->CurvesCount(), 0u);
}

}  // namespace
