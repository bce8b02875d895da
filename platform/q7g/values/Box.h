#pragma once

#include <algorithm>

#include "q7g/values/Matrix.h"

// What code that serves the plane and space alike needs to know of either.
template <int Dim>
struct MbSpace;

template <>
struct MbSpace<2> {
  using Point = MbCartPoint;
  using Vector = MbVector;
  using Matrix = MbMatrix;
  static constexpr Vector kOnes{1, 1};
};

template <>
struct MbSpace<3> {
  using Point = MbCartPoint3D;
  using Vector = MbVector3D;
  using Matrix = MbMatrix3D;
  static constexpr Vector kOnes{1, 1, 1};
};

// A box along the coordinate axes. The default is empty.
template <int Dim>
struct MbBox {
  using Point = typename MbSpace<Dim>::Point;
  using Vector = typename MbSpace<Dim>::Vector;

  Point pmin = ToPoint(MbSpace<Dim>::kOnes * Math::kHuge);
  Point pmax = ToPoint(MbSpace<Dim>::kOnes * -Math::kHuge);

  bool operator==(const MbBox&) const = default;
  bool IsEmpty() const {
    for (int axis = 0; axis < Dim; ++axis) {
      if (pmin[axis] > pmax[axis]) return true;
    }
    return false;
  }
  Vector GetSize() const { return IsEmpty() ? Vector() : pmax - pmin; }
  double GetDiagonal() const { return GetSize().Length(); }
  Point GetCentre() const { return Lerp(pmin, pmax, 0.5); }
  // Bit n of the index chooses the maximum on axis n.
  Point GetCorner(int index) const {
    Point corner;
    for (int axis = 0; axis < Dim; ++axis) corner[axis] = (index >> axis & 1) ? pmax[axis] : pmin[axis];
    return corner;
  }

  void Add(const Point& point) { Add(MbBox{point, point}); }
  void Add(const MbBox& box) {
    pmin.x = std::min(pmin.x, box.pmin.x);
    pmin.y = std::min(pmin.y, box.pmin.y);
    pmax.x = std::max(pmax.x, box.pmax.x);
    pmax.y = std::max(pmax.y, box.pmax.y);
    if constexpr (Dim == 3) {
      pmin.z = std::min(pmin.z, box.pmin.z);
      pmax.z = std::max(pmax.z, box.pmax.z);
    }
  }
  void Enlarge(double margin) {
    pmin -= MbSpace<Dim>::kOnes * margin;
    pmax += MbSpace<Dim>::kOnes * margin;
  }
  // Becomes the box around its mapped corners.
  void Transform(const typename MbSpace<Dim>::Matrix& matrix) {
    if (IsEmpty()) return;
    MbBox mapped;
    for (int index = 0; index < 1 << Dim; ++index) mapped.Add(GetCorner(index) * matrix);
    *this = mapped;
  }

  // The boxes overlap, or lie no further apart than the tolerance on every axis.
  bool Intersect(const MbBox& other, double tolerance = 0) const {
    const auto overlapOn = [&](int axis) {
      return pmin[axis] <= other.pmax[axis] + tolerance && other.pmin[axis] <= pmax[axis] + tolerance;
    };
    return overlapOn(0) && overlapOn(1) && (Dim == 2 || overlapOn(2));
  }
  bool Contains(const Point& point, double tolerance = 0) const { return Intersect({point, point}, tolerance); }
  bool Contains(const MbBox& box, double tolerance = 0) const {
    return Contains(box.pmin, tolerance) && Contains(box.pmax, tolerance);
  }
};

using MbRect = MbBox<2>;
using MbCube = MbBox<3>;
