/*
 * Builds the sections of circles, ellipses, rectangles and trapezia from their dimensions. Each
 * converter makes an outline about the origin, and perhaps a hollow, and hands both to
 * `PlacedSection`, which moves them by the profile's position and wraps them in a section. Bad
 * sizes travel as null contours: a null outline makes the section null, a null hollow makes it
 * solid. `PlacedSection` and `CreateRoundedRectangle` are also open to other profile code.
 */
#include "ZEQIfcReader/IfcReaderOS/Profiles/SimpleProfiles.h"

#include <array>

#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"
#include "ifc/classes/IfcCircleHollowProfileDef.h"
#include "ifc/classes/IfcEllipseProfileDef.h"
#include "ifc/classes/IfcRectangleHollowProfileDef.h"
#include "ifc/classes/IfcRoundedRectangleProfileDef.h"
#include "ifc/classes/IfcTrapeziumProfileDef.h"
#include "q7g/curves/Arc.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/PlaneCurves.h"

namespace ZEQ::prof {
namespace {

// The comparisons are false for NaN too, so such axes give null like zero or negative ones.
SPtr<MbContour> CreateEllipse(double a, double b) {
  return a > 0 && b > 0 ? MakeSPtr<MbContour>(MakeSPtr<MbArc>(MbPlacement(), a, b)) : nullptr;
}

SPtr<MbContour> CreateCircle(double radius) { return CreateEllipse(radius, radius); }

}  // namespace

// Changes the contour in place and skips the transformation when the matrix is the identity.
void PerformTransformation(const IfcAxis2Placement2D* position, MbContour& contour) {
  const MbMatrix matrix = geom::convPlacement2D(position).GetMatrixFrom();
  if (matrix != MbMatrix()) contour.Transform(matrix);
}

// The outline goes first and the hollow second. Both are moved by the same position, each once, so
// they must be separate objects: one contour passed twice would be moved twice.
Section PlacedSection(const IfcParameterizedProfileDef& profile, const MbPlacement3D& placement,
                      SPtr<MbContour> outline, SPtr<MbContour> hollow) {
  if (!outline || outline->IsEmpty()) return nullptr;
  std::vector<SPtr<MbContour>> contours{std::move(outline)};
  if (hollow) contours.push_back(std::move(hollow));
  for (const SPtr<MbContour>& contour : contours) PerformTransformation(profile.m_Position, *contour);
  return std::make_shared<MbSweptData>(placement, std::move(contours));
}

SPtr<MbContour> CreateRoundedRectangle(double xDim, double yDim, double radius) {
  if (!(xDim > Math::LengthEps && yDim > Math::LengthEps)) return nullptr;
  const double a = xDim / 2;
  const double b = yDim / 2;
  // Limits the radius to half the shorter side, so that two fillets fit on it: 100 by 60 with a
  // radius of 40 gets 30, which turns the short sides into half circles. A radius of 0 stays 0.
  const double r = std::min({radius, a, b});
  return FilletedPolygon(std::array<MbCartPoint, 4>{{{-a, -b}, {a, -b}, {a, b}, {-a, b}}}, std::array{r, r, r, r});
}

Section convCircleProfileDef(const IfcCircleProfileDef* profile, const MbPlacement3D& placement) {
  return PlacedSection(*profile, placement, CreateCircle(*profile->m_Radius));
}

// With a radius of 50 and a wall of 10 the hollow has a radius of 40. A wall of 50 or more gives
// no hollow, and so a full disc.
Section convCircleHollowProfileDef(const IfcCircleHollowProfileDef* profile, const MbPlacement3D& placement) {
  if (!AreGiven(profile->m_WallThickness)) return nullptr;
  return PlacedSection(*profile, placement, CreateCircle(*profile->m_Radius),
                       CreateCircle(*profile->m_Radius - *profile->m_WallThickness));
}

Section convEllipseProfileDef(const IfcEllipseProfileDef* profile, const MbPlacement3D& placement) {
  return PlacedSection(*profile, placement, CreateEllipse(*profile->m_SemiAxis1, *profile->m_SemiAxis2));
}

// Takes the sizes without their sign, which the rounded and hollow rectangles do not: there a
// negative size gives null.
Section convRectangleProfileDef(const IfcRectangleProfileDef* profile, const MbPlacement3D& placement) {
  return PlacedSection(*profile, placement,
                       CreateRoundedRectangle(std::abs(*profile->m_XDim), std::abs(*profile->m_YDim), 0));
}

Section convRoundedRectangleProfileDef(const IfcRoundedRectangleProfileDef* profile, const MbPlacement3D& placement) {
  if (!AreGiven(profile->m_RoundingRadius)) return nullptr;
  return PlacedSection(*profile, placement,
                       CreateRoundedRectangle(*profile->m_XDim, *profile->m_YDim, *profile->m_RoundingRadius));
}

Section convRectangleHollowProfileDef(const IfcRectangleHollowProfileDef* profile, const MbPlacement3D& placement) {
  if (!AreGiven(profile->m_WallThickness)) return nullptr;
  const double x = *profile->m_XDim;
  const double y = *profile->m_YDim;
  // The wall is taken off on both sides: 200 by 100 with a wall of 10 leaves a hollow of 180 by
  // 80. With a wall of 50 the height of the hollow is 0, and the section is solid.
  const double walls = 2 * *profile->m_WallThickness;
  return PlacedSection(*profile, placement, CreateRoundedRectangle(x, y, *profile->m_OuterFilletRadius),
                       CreateRoundedRectangle(x - walls, y - walls, *profile->m_InnerFilletRadius));
}

Section convTrapeziumProfileDef(const IfcTrapeziumProfileDef* profile, const MbPlacement3D& placement) {
  if (!AreGiven(profile->m_BottomXDim, profile->m_TopXDim, profile->m_YDim, profile->m_TopXOffset)) return nullptr;
  const double x = *profile->m_BottomXDim / 2;
  const double y = *profile->m_YDim / 2;
  // The offset runs from the left end of the bottom side to the left end of the top side. A bottom
  // of 200, a top of 100 and an offset of 50 put the top between -50 and 50. It may be negative,
  // which makes the top overhang on the left. The corners run clockwise, unlike those of
  // `CreateRoundedRectangle`.
  const double topLeft = *profile->m_TopXOffset - x;
  std::vector<MbCartPoint> corners{{-x, -y}, {topLeft, y}, {topLeft + *profile->m_TopXDim, y}, {x, -y}};
  return PlacedSection(*profile, placement, MakeSPtr<MbContour>(MakeSPtr<MbPolyline>(std::move(corners), true)));
}

}  // namespace ZEQ::prof
