#pragma once

#include "q7g/curves/Curve.h"

namespace ZEQ {

// Carries the model's units into the conversion of geometry.
class IfcUnitsConverter {
 public:
  // The factor is the size of the model's angle unit in radians.
  explicit IfcUnitsConverter(double planeAngleFactor, double millimetresPerUnit = 1);

  // Lengths are converted as they stand; this serves limits that are set in millimetres.
  double GetMillimetresPerUnit() const { return m_millimetresPerUnit; }

  // From the model's unit to radians, and back.
  double GetAngle(double value) const;
  double GetRawAngle(double angle) const;

  // The parameter on a kernel curve for a parameter of the IFC curve from which it was made. That counts the sides of
  // a polyline, the length of a line segment and the angle of an arc, through the segments of a contour in turn.
  // A parameter beyond the end gives the end; on a full circle or ellipse it goes on around.
  double ConvertTrimParam(double ifcParameter, const MbCurve3D& curve) const;

 private:
  double m_planeAngleFactor;
  double m_millimetresPerUnit;
};

}  // namespace ZEQ
