/*
 * Checks how trim parameters in a model's units become parameters of a curve, and how the guard
 * around nested conversions deals with shared, looping and very deep references. On contours a
 * trim value is spent segment by segment. The guard is tried on towers of boolean results, with a
 * counter for the conversions that really run.
 */
#include "ZEQIfcReader/IfcReaderOS/Conversion.h"
#include "ifc/classes/IfcBooleanResult.h"
#include "q7g/curves/Arc.h"
#include "q7g/curves/Contour.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/Nurbs.h"
#include "support/IfcGeometry.h"

namespace {

using Math::kHalfPi;
using Math::kPi;
using ZEQ::Conversion;
using Curves = std::vector<SPtr<MbCurve3D>>;

SPtr<MbCurve3D> Rod(double from, double to) {
  return MakeSPtr<MbLineSegment3D>(MbCartPoint3D(from, 0, 0), MbCartPoint3D(to, 0, 0));
}

TEST(TrimParameters, AreSpentAlongTheCurve) {
  const SPtr<MbCurve3D> circle = MakeSPtr<MbArc3D>(MbPlacement3D(), 5, 5);
  const SPtr<MbCurve3D> quarter = circle->Trimmed(0, kHalfPi);
  const SPtr<MbCurve3D> triangle = MbPolyline3D::Through({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 0, 0}});
  const SPtr<MbCurve3D> spline = MbNurbs3D::Create({1, {4, 4, 6, 6}}, {{0, 0, 0}, {9, 0, 0}});
  // A rod's given value is a length and an arc's is in degrees, while their own parameters run
  // from 0 to 1 and in radians. In the contour of rod and quarter, 47 spends 2 on the rod, which
  // spans 1, and the remaining 45 give pi / 4. Rod and quarter stop at their ends, but the full
  // circle runs on to 450 degrees.
  const struct {
    SPtr<MbCurve3D> curve;
    double given, expected;
  } cases[] = {{MakeSPtr<MbLine3D>(MbCartPoint3D(), MbVector3D(2, 0, 0)), -7, -7},
               {triangle, 2.5, 2.5},
               {triangle, 7, 3},
               {Rod(0, 2), 1, 0.5},
               {Rod(0, 2), 3, 1},
               {quarter, 45, kPi / 4},
               {quarter, 100, kHalfPi},
               {circle, 450, 5 * kHalfPi},
               {spline, 5.5, 5.5},
               {MakeSPtr<MbContour3D>(Curves{Rod(0, 2), quarter}), 47, 1 + kPi / 4},
               {MakeSPtr<MbContour3D>(Curves{circle, Rod(0, 2)}), 361, 2 * kPi + 0.5},
               {MakeSPtr<MbContour3D>(Curves{spline, Rod(0, 2)}), 3, 2.5},
               {MakeSPtr<MbContour3D>(Curves{Rod(0, 1e-4), Rod(0, 2)}), 1 + 1e-4, 1.5}};
  for (const auto& [curve, given, expected] : cases) {
    EXPECT_NEAR(ZEQ::IfcUnitsConverter(kPi / 180).ConvertTrimParam(given, *curve), expected, 1e-9) << given;
  }
  // An angle unit of zero, or next to it, gives 0 rather than a huge or undefined number.
  EXPECT_EQ(ZEQ::IfcUnitsConverter(0).ConvertTrimParam(45, *quarter), 0);
  EXPECT_EQ(ZEQ::IfcUnitsConverter(1e-21).GetRawAngle(1), 0);
}

class ConversionGuard : public IfcGeometryTest {
 protected:
  // Each level has the one below it as both its operands.
  const BuildingEntity* Tower(size_t levels, std::string operand = "") {
    if (operand.empty()) operand = Add("IFCBLOCK(@origin,1.,1.,1.)");
    for (size_t i = 0; i < levels; ++i) operand = Add("IFCBOOLEANRESULT(.UNION.," + operand + "," + operand + ")");
    return Get<BuildingEntity>(operand);
  }

  // Stands for a converter of solids that needs both operands.
  SPtr<MbCurve3D> Convert(const BuildingEntity* entity, const Conversion& conversion) {
    return conversion.EnterOnce(entity, [&](const Conversion& inner) -> SPtr<MbCurve3D> {
      ++conversions;
      const auto* result = As<IfcBooleanResult>(entity);
      if (!result) return Rod(0, 1);
      const SPtr<MbCurve3D> first = Convert(result->m_FirstOperand, inner);
      return Convert(result->m_SecondOperand, inner) ? first : nullptr;
    });
  }

  size_t conversions = 0;
};

TEST_F(ConversionGuard, ConvertsSharedOperandsOnceHundredsDeep) {
  EXPECT_TRUE(Convert(Tower(800), degrees));
  // 800 results and the block, one run each; without sharing, the runs would double with each
  // level.
  EXPECT_EQ(conversions, 801u);
}

TEST_F(ConversionGuard, EndsLoopsAndEndlessChains) {
  file.AddLines("#1=IFCBOOLEANRESULT(.UNION.,#2,#2);#2=IFCBOOLEANRESULT(.UNION.,#1,#1);");
  EXPECT_FALSE(Convert(Tower(50, "#1"), degrees));
  // Fifty levels plus #1 and #2. An operand that has failed is not converted again when it comes
  // up as the second one.
  EXPECT_EQ(conversions, 52u);
  EXPECT_FALSE(Convert(Tower(Conversion::kMaxDepth), degrees));
}

}  // namespace
