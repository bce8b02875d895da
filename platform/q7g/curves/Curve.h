#pragma once

#include <cstdint>
#include <vector>

#include "q7g/values/Box.h"
#include "q7g/values/RefCounted.h"
#include "q7g/values/StepData.h"

// Stored in the native image: the numbers never change.
enum class MbeCurveType : uint8_t {
  Line = 1,
  LineSegment = 2,
  Polyline = 3,
  Arc = 4,
  Nurbs = 5,
  Contour = 6,
  Reparam = 7,
  Offset = 8,
  SurfaceCurve = 9,
  SurfaceIntersectionCurve = 10,
};

template <int Dim>
class MbNurbsT;

// A curve in the plane (`MbCurve`) or in space (`MbCurve3D`). Curves are made with `MakeSPtr` and never change once
// they are shared, so any number of owners and threads may use one; an operation may return the curve itself.
template <int Dim>
class MbCurveT : public MbRefItem {
 public:
  using Point = typename MbSpace<Dim>::Point;
  using Vector = typename MbSpace<Dim>::Vector;
  using Matrix = typename MbSpace<Dim>::Matrix;
  using Ptr = SPtr<MbCurveT>;

  MbeCurveType IsA() const { return m_type; }
  // This curve as the concrete class `T`, or null.
  template <class T>
  const T* As() const {
    return m_type == T::kType ? static_cast<const T*>(this) : nullptr;
  }
  Ptr Share() const { return Ptr(const_cast<MbCurveT*>(this)); }

  virtual double GetTMin() const { return 0; }
  virtual double GetTMax() const = 0;
  double GetSpan() const { return GetTMax() - GetTMin(); }
  // A closed curve is periodic, and its period is its span.
  virtual bool IsClosed() const = 0;
  bool IsBounded() const { return GetSpan() < Math::kUnbounded; }
  // A line or a line segment.
  bool IsStraight() const { return m_type == MbeCurveType::Line || m_type == MbeCurveType::LineSegment; }
  // The parameter brought into the range: by whole periods on a closed curve, to the nearer end on an open one.
  double IntoRange(double t) const;

  // Parameters outside the range are brought into it, but lines, segments and arcs go on beyond their ends.
  // At a corner the derivative is that of the piece that follows.
  virtual Point PointOn(double t) const = 0;
  virtual Vector FirstDer(double t) const = 0;
  Vector Tangent(double t) const { return FirstDer(t).Normalized(); }
  // A unit vector across the tangent: towards the centre of curvature where there is one.
  Vector Normal(double t) const;
  Point GetStartPoint() const { return PointOn(GetTMin()); }
  Point GetEndPoint() const { return PointOn(GetTMax()); }

  // The parameter, within the range, of the nearest point.
  virtual double NearestParam(const Point& point) const;
  // The same for a point near the one at `guess`, which is quicker on splines. On a closed curve the result is the
  // equivalent parameter that is nearest to the guess, and may lie outside the range.
  double NearestParamFrom(const Point& point, double guess) const;
  double DistanceToPoint(const Point& point) const { return Distance(PointOn(NearestParam(point)), point); }
  virtual double GetMetricLength() const;
  // Encloses the curve; exact for lines and arcs.
  virtual MbBox<Dim> GetBox() const;

  // Has at every parameter the image of this curve's point, under any affine map.
  virtual Ptr Transformed(const Matrix& matrix) const = 0;
  // Has the same range, and at t this curve's point for tMin + tMax - t.
  virtual Ptr Reversed() const = 0;
  // The part that runs from the point at `t1` to the point at `t2`, with parameters from 0. On a closed curve it runs
  // along the curve for a positive sense and against it otherwise, over the seam if need be, and once around for equal
  // points. On an open curve the order of the parameters decides, and a part without extent is null.
  // The part of a line is a segment, that of an arc an arc, of a polyline a polyline and of a contour a contour.
  Ptr Trimmed(double t1, double t2, int sense = 1) const;

  // The parameters, ascending and with both ends, between which the curve is smooth.
  virtual std::vector<double> GetBreaks() const { return {GetTMin(), GetTMax()}; }
  // The curve cut at its breaks, without the pieces that have no length. No piece is a polyline or a contour.
  std::vector<Ptr> SmoothPieces() const;
  virtual void AppendSmoothPieces(std::vector<Ptr>& pieces) const;
  // The same shape as one spline: exact for lines, arcs and splines, within a millionth of its size otherwise. The
  // range is kept, and so are the parameters except inside arcs. Null for an unbounded or empty curve.
  virtual SPtr<MbNurbsT<Dim>> NurbsCurve() const;

  // The parameters, ascending and with both ends and all breaks, of a polyline that follows the curve.
  virtual std::vector<double> Sample(const MbStepData& step) const = 0;
  // The points of that polyline, without repeats, except that a closed curve ends with its first point.
  std::vector<Point> SamplePoints(const MbStepData& step) const;

 protected:
  explicit MbCurveT(MbeCurveType type) : m_type(type) {}

  // Precondition: tMin <= t1 < t2 <= tMax.
  virtual Ptr Part(double t1, double t2) const = 0;
  // Precondition: a closed curve, tMin <= t1 < tMax < t2 <= t1 + period.
  virtual Ptr PartOverSeam(double t1, double t2) const;
  // Halves the steps between the seeds until they keep the limits.
  std::vector<double> Refine(std::vector<double> seeds, const MbStepData& step) const;

 private:
  MbeCurveType m_type;
};

extern template class MbCurveT<2>;
extern template class MbCurveT<3>;
using MbCurve = MbCurveT<2>;
using MbCurve3D = MbCurveT<3>;

// Opens the body of a concrete curve class: names the types of its space, which a template does not inherit.
#define Q7G_CURVE_TYPES(type)                   \
  using Point = typename MbSpace<Dim>::Point;   \
  using Vector = typename MbSpace<Dim>::Vector; \
  using Matrix = typename MbSpace<Dim>::Matrix; \
  using Ptr = SPtr<MbCurveT<Dim>>;              \
  static constexpr MbeCurveType kType = MbeCurveType::type
