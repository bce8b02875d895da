/*
 * Holds a spline's control points and weights and converts them to and from a flat list of
 * homogeneous coordinates. In that list each point is multiplied by its weight and followed by it,
 * so linear steps on the numbers also hold for rational splines. Equal weights are dropped on the
 * way back.
 */
#pragma once

#include <algorithm>
#include <vector>

#include "q7g/values/Box.h"

namespace q7g {

// The control points of a spline with their weights, and the homogeneous form in which splines are cut and raised.
template <int Dim>
struct ControlNet {
  using Point = typename MbSpace<Dim>::Point;
  static constexpr size_t kStride = Dim + 1;

  std::vector<Point> points;
  // Empty unless the spline is rational.
  std::vector<double> weights;

  // A net without points passes, so callers that need some must check for that.
  bool IsValid() const {
    const auto isPositive = [](double weight) { return weight > 0 && std::isfinite(weight); };
    return (weights.empty() || weights.size() == points.size()) && std::ranges::all_of(weights, isPositive) &&
           std::ranges::all_of(points, [](const Point& point) { return IsFinite(point); });
  }

  void DropEqualWeights() {
    // A common factor cancels when the spline is evaluated. The comparison is exact, and an empty
    // list stays empty.
    if (std::ranges::all_of(weights, [this](double weight) { return weight == weights.front(); })) weights.clear();
  }

  std::vector<double> ToHomogeneous() const {
    std::vector<double> net;
    net.reserve(points.size() * kStride);
    for (size_t i = 0; i < points.size(); ++i) {
      const double weight = weights.empty() ? 1 : weights[i];
      // The point (3, 4) with weight 2 becomes 6, 8, 2.
      for (int axis = 0; axis < Dim; ++axis) net.push_back(points[i][axis] * weight);
      net.push_back(weight);
    }
    return net;
  }

  // Precondition: the size is a multiple of `kStride` and no weight is 0, since the coordinates
  // are divided by it.
  static ControlNet FromHomogeneous(const std::vector<double>& net) {
    ControlNet result;
    for (size_t i = 0; i < net.size(); i += kStride) {
      Point& point = result.points.emplace_back();
      for (int axis = 0; axis < Dim; ++axis) point[axis] = net[i + axis] / net[i + Dim];
      result.weights.push_back(net[i + Dim]);
    }
    result.DropEqualWeights();
    return result;
  }
};

}  // namespace q7g
