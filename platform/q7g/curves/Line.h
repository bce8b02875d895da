/*
 * Gives the straight-sided curves, in 2D and 3D from one set of templates: an unbounded line, a
 * segment and a chain of sides. They share the interface of the base curve but differ in
 * parameter: the line counts in lengths of its direction, the segment runs from 0 to 1, and the
 * polyline spends one unit on each side. Once built, a curve is not changed by its methods;
 * transforming, reversing or cutting one hands back a curve through a pointer.
 */
#pragma once

#include "q7g/curves/Curve.h"

// The unbounded line origin + t * direction. The direction keeps its length.
template <int Dim>
class MbLineT final : public MbCurveT<Dim> {
 public:
  Q7G_CURVE_TYPES(Line);

  MbLineT(const Point& origin, const Vector& direction)
      : MbCurveT<Dim>(kType), m_origin(origin), m_direction(direction) {}

  const Point& GetOrigin() const { return m_origin; }
  const Vector& GetDirection() const { return m_direction; }

  double GetTMin() const override { return -Math::kUnbounded; }
  double GetTMax() const override { return Math::kUnbounded; }
  bool IsClosed() const override { return false; }
  // The parameter is a distance only when the direction has length 1. With direction (3, 0), t = 2
  // lies 6 away from the origin.
  Point PointOn(double t) const override { return m_origin + m_direction * t; }
  Vector FirstDer(double) const override { return m_direction; }
  double NearestParam(const Point& point) const override;
  Ptr Transformed(const Matrix& matrix) const override;
  Ptr Reversed() const override;
  std::vector<double> Sample(const MbStepData&) const override { return this->GetBreaks(); }

 private:
  Ptr Part(double t1, double t2) const override;

  Point m_origin;
  Vector m_direction;
};

// From the start at 0 to the end at 1.
template <int Dim>
class MbLineSegmentT final : public MbCurveT<Dim> {
 public:
  Q7G_CURVE_TYPES(LineSegment);

  MbLineSegmentT(const Point& start, const Point& end) : MbCurveT<Dim>(kType), m_start(start), m_end(end) {}

  const Point& GetPoint1() const { return m_start; }
  const Point& GetPoint2() const { return m_end; }

  double GetTMax() const override { return 1; }
  bool IsClosed() const override { return false; }
  Point PointOn(double t) const override { return Lerp(m_start, m_end, t); }
  // The parameter spans 1, so the derivative is the whole side: from (1, 1) to (4, 5) it is (3, 4)
  // at every t. It is zero when the ends coincide.
  Vector FirstDer(double) const override { return m_end - m_start; }
  double NearestParam(const Point& point) const override { return NearestOnSegment(m_start, m_end, point); }
  double GetMetricLength() const override { return Distance(m_start, m_end); }
  MbBox<Dim> GetBox() const override;
  Ptr Transformed(const Matrix& matrix) const override;
  Ptr Reversed() const override;
  void AppendSmoothPieces(std::vector<Ptr>& pieces) const override;
  SPtr<MbNurbsT<Dim>> NurbsCurve() const override;
  std::vector<double> Sample(const MbStepData& step) const override;

 private:
  Ptr Part(double t1, double t2) const override;

  Point m_start;
  Point m_end;
};

// One unit of parameter for each side, the closing side included.
template <int Dim>
class MbPolylineT final : public MbCurveT<Dim> {
 public:
  Q7G_CURVE_TYPES(Polyline);

  // A closed polyline drops a last point that repeats the first. Precondition: at least two points.
  MbPolylineT(std::vector<Point> points, bool closed);
  // Closed when the last point repeats the first; null for fewer than two points.
  static SPtr<MbPolylineT> Through(std::vector<Point> points);

  const std::vector<Point>& GetPoints() const { return m_points; }
  // The closing side has no stored end point of its own, so four points make four sides when
  // closed and three when open. The two-point precondition keeps the unsigned subtraction from
  // wrapping.
  size_t GetSegmentsCount() const { return m_closed ? m_points.size() : m_points.size() - 1; }

  double GetTMax() const override { return static_cast<double>(GetSegmentsCount()); }
  bool IsClosed() const override { return m_closed; }
  Point PointOn(double t) const override;
  Vector FirstDer(double t) const override;
  double NearestParam(const Point& point) const override;
  double GetMetricLength() const override;
  MbBox<Dim> GetBox() const override;
  Ptr Transformed(const Matrix& matrix) const override;
  Ptr Reversed() const override;
  std::vector<double> GetBreaks() const override;
  void AppendSmoothPieces(std::vector<Ptr>& pieces) const override;
  SPtr<MbNurbsT<Dim>> NurbsCurve() const override;
  std::vector<double> Sample(const MbStepData& step) const override;

 private:
  Ptr Part(double t1, double t2) const override;
  Ptr PartOverSeam(double t1, double t2) const override { return Part(t1, t2); }
  // Wraps an index past the last point, as the end of the closing side needs: with four points,
  // index 4 gives point 0. The division is made only for such an index.
  const Point& Corner(size_t index) const {
    return m_points[index < m_points.size() ? index : index % m_points.size()];
  }
  size_t SideAt(double t) const;
  Ptr WithPoints(std::vector<Point> points) const;

  // When closed, the first point is not repeated at the back, so code that walks the stored points
  // must add the closing side itself.
  std::vector<Point> m_points;
  bool m_closed;
};

extern template class MbLineT<2>;
extern template class MbLineT<3>;
extern template class MbLineSegmentT<2>;
extern template class MbLineSegmentT<3>;
extern template class MbPolylineT<2>;
extern template class MbPolylineT<3>;
using MbLine = MbLineT<2>;
using MbLine3D = MbLineT<3>;
using MbLineSegment = MbLineSegmentT<2>;
using MbLineSegment3D = MbLineSegmentT<3>;
using MbPolyline = MbPolylineT<2>;
using MbPolyline3D = MbPolylineT<3>;
