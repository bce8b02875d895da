#pragma once

#include "q7g/curves/Contour.h"
#include "q7g/surfaces/Surface.h"

// The part of a basis surface inside contours in its parameter plane. It has the points, periods and poles of the
// basis, which is never itself curve-bounded; the bounds say where a face on the whole surface ends.
class MbCurveBoundedSurface final : public MbSurface {
 public:
  static constexpr MbeSurfaceType kType = MbeSurfaceType::CurveBounded;

  // Precondition: at least one contour. The one that encloses the largest area becomes the outer one.
  MbCurveBoundedSurface(const SPtr<MbSurface>& basis, std::vector<SPtr<MbContour>> contours);
  MbCurveBoundedSurface(const SPtr<MbSurface>& basis, const MbRect& area);

  const MbSurface& GetBasisSurface() const override { return *m_basis; }
  // The outer contour, then the holes, each in either orientation.
  const std::vector<SPtr<MbContour>>& GetContours() const { return m_contours; }

  MbRect GetRange() const override { return m_range; }
  double GetPeriod(int axis) const override { return m_basis->GetPeriod(axis); }
  std::vector<Pole> GetPoles() const override { return m_basis->GetPoles(); }
  MbCartPoint3D PointOn(const MbCartPoint& uv) const override { return m_basis->PointOn(uv); }
  Derivatives DerivativesOn(const MbCartPoint& uv) const override { return m_basis->DerivativesOn(uv); }
  MbVector3D Normal(const MbCartPoint& uv) const override { return m_basis->Normal(uv); }
  MbCube GetBox(const MbRect& area) const override { return m_basis->GetBox(area); }
  std::vector<double> Sample(int axis, const MbRect& area, const MbStepData& step) const override {
    return m_basis->Sample(axis, area, step);
  }
  SPtr<MbSurface> Transformed(const MbMatrix3D& matrix) const override;

 private:
  MbCartPoint Project(const MbCartPoint3D& point, const std::optional<MbCartPoint>& guess) const override {
    return m_basis->NearestParams(point, guess);
  }

  SPtr<MbSurface> m_basis;
  std::vector<SPtr<MbContour>> m_contours;
  MbRect m_range;
};
