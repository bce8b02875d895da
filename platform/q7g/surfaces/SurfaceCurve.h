#pragma once

#include "q7g/curves/Contour.h"
#include "q7g/surfaces/Surface.h"

// A curve in the parameter plane of a surface, as a space curve with the same parameters.
class MbSurfaceCurve : public MbCurve3D {
 public:
  static constexpr MbeCurveType kType = MbeCurveType::SurfaceCurve;

  MbSurfaceCurve(SPtr<MbSurface> surface, SPtr<MbCurve> curve)
      : MbSurfaceCurve(kType, std::move(surface), std::move(curve)) {}

  const SPtr<MbSurface>& GetSurface() const { return m_surface; }
  const SPtr<MbCurve>& GetCurve() const { return m_curve; }

  double GetTMin() const override { return m_curve->GetTMin(); }
  double GetTMax() const override { return m_curve->GetTMax(); }
  bool IsClosed() const override { return m_closed; }
  Point PointOn(double t) const override;
  Vector FirstDer(double t) const override;
  Ptr Transformed(const Matrix& matrix) const override;
  Ptr Reversed() const override;
  std::vector<double> GetBreaks() const override { return m_curve->GetBreaks(); }
  // On a plane the pieces are lines, arcs and splines in space.
  void AppendSmoothPieces(std::vector<Ptr>& pieces) const override;
  SPtr<MbNurbsT<3>> NurbsCurve() const override;
  std::vector<double> Sample(const MbStepData& step) const override;

 protected:
  MbSurfaceCurve(MbeCurveType type, SPtr<MbSurface> surface, SPtr<MbCurve> curve);

 private:
  Ptr Part(double t1, double t2) const override;
  // The same curve without its surface, when that is a plane; else null.
  Ptr Lifted() const;

  SPtr<MbSurface> m_surface;
  SPtr<MbCurve> m_curve;
  bool m_closed;
};

// A curve that two surfaces carry. Its points are those of the first, and its parts are curves on the first alone.
class MbSurfaceIntersectionCurve final : public MbSurfaceCurve {
 public:
  static constexpr MbeCurveType kType = MbeCurveType::SurfaceIntersectionCurve;
  // Build types: one surface given twice, and two surfaces.
  static constexpr int kBoundary = -1;
  static constexpr int kOrdinary = 0;

  MbSurfaceIntersectionCurve(SPtr<MbSurface> surface, SPtr<MbCurve> curve, SPtr<MbSurface> secondSurface,
                             SPtr<MbCurve> secondCurve, int buildType);

  const SPtr<MbSurface>& GetSecondSurface() const { return m_secondSurface; }
  const SPtr<MbCurve>& GetSecondCurve() const { return m_secondCurve; }
  int GetBuildType() const { return m_buildType; }

  Ptr Transformed(const Matrix& matrix) const override;
  Ptr Reversed() const override;

 private:
  SPtr<MbSurface> m_secondSurface;
  SPtr<MbCurve> m_secondCurve;
  int m_buildType;
};

// The parameter curve of a bounded space curve that lies on the surface: exact on a plane, otherwise a fine polyline
// that crosses seams without jumping. Null for an unbounded or empty curve.
SPtr<MbCurve> ProjectCurve(const MbSurface& surface, const MbCurve3D& curve);
