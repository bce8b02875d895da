#pragma once

#include "ZEQIfcReader/IfcReaderOS/Profiles/Profiles.h"

// Circles, ellipses, rectangles and trapezia. A profile that lacks a dimension gives null; a hollow one whose wall
// leaves no hollow is solid.
namespace ZEQ::prof {

// Places an outline by a profile's position, which may be null.
void PerformTransformation(const IfcAxis2Placement2D* position, MbContour& contour);
// The section of one outline, and of its hollow if there is one, placed by the profile's position. Null without
// outline.
Section PlacedSection(const IfcParameterizedProfileDef& profile, const MbPlacement3D& placement,
                      SPtr<MbContour> outline, SPtr<MbContour> hollow = nullptr);

// About the origin and counter-clockwise from the bottom side; null unless both sizes are positive.
SPtr<MbContour> CreateRoundedRectangle(double xDim, double yDim, double radius);

Section convCircleProfileDef(const IfcCircleProfileDef* profile, const MbPlacement3D& placement);
Section convCircleHollowProfileDef(const IfcCircleHollowProfileDef* profile, const MbPlacement3D& placement);
Section convEllipseProfileDef(const IfcEllipseProfileDef* profile, const MbPlacement3D& placement);
Section convRectangleProfileDef(const IfcRectangleProfileDef* profile, const MbPlacement3D& placement);
Section convRoundedRectangleProfileDef(const IfcRoundedRectangleProfileDef* profile, const MbPlacement3D& placement);
Section convRectangleHollowProfileDef(const IfcRectangleHollowProfileDef* profile, const MbPlacement3D& placement);
Section convTrapeziumProfileDef(const IfcTrapeziumProfileDef* profile, const MbPlacement3D& placement);

template <class... Measures>
bool AreGiven(const Measures&... measures) {
  return (static_cast<bool>(measures) && ...);
}

}  // namespace ZEQ::prof
