#pragma once

#include "q7g/curves/Curve.h"

// Curves one after another. The parameter runs from 0 through the span of each segment in turn.
// The functions that change a contour are for its maker, before it is shared.
template <int Dim>
class MbContourT final : public MbCurveT<Dim> {
 public:
  Q7G_CURVE_TYPES(Contour);

  MbContourT() : MbCurveT<Dim>(kType) {}
  explicit MbContourT(const Ptr& segment) : MbContourT() { AddSegment(segment); }
  explicit MbContourT(const std::vector<Ptr>& segments);

  // Shares the curve; of a contour, its segments, so contours never nest. A line segment without length is dropped.
  // Refuses a null or unbounded curve.
  bool AddSegment(const Ptr& segment);
  // Settles whether the contour counts as closed: when its ends lie within the tolerance.
  bool CheckClosed(double tolerance);
  void Transform(const Matrix& matrix);

  bool IsEmpty() const { return m_segments.empty(); }
  size_t GetSegmentsCount() const { return m_segments.size(); }
  const std::vector<Ptr>& GetSegments() const { return m_segments; }
  // Each segment starts within the tolerance of where the one before it ends.
  bool CheckConnection(double tolerance) const;

  double GetTMax() const override { return m_ends.empty() ? 0 : m_ends.back(); }
  bool IsClosed() const override { return m_closed; }
  Point PointOn(double t) const override;
  Vector FirstDer(double t) const override;
  double NearestParam(const Point& point) const override;
  double GetMetricLength() const override;
  MbBox<Dim> GetBox() const override;
  // Both give a contour.
  Ptr Transformed(const Matrix& matrix) const override;
  Ptr Reversed() const override;
  std::vector<double> GetBreaks() const override;
  void AppendSmoothPieces(std::vector<Ptr>& pieces) const override;
  SPtr<MbNurbsT<Dim>> NurbsCurve() const override;
  std::vector<double> Sample(const MbStepData& step) const override;

 private:
  Ptr Part(double t1, double t2) const override;
  double StartOf(size_t index) const { return index == 0 ? 0 : m_ends[index - 1]; }
  // Turns `t` into the parameter of the segment that it returns.
  const MbCurveT<Dim>& Locate(double& t) const;
  template <class ParamsOf>
  std::vector<double> GatherParams(const ParamsOf& paramsOf) const;

  std::vector<Ptr> m_segments;
  std::vector<double> m_ends;
  bool m_closed = false;
};

extern template class MbContourT<2>;
extern template class MbContourT<3>;
using MbContour = MbContourT<2>;
using MbContour3D = MbContourT<3>;
