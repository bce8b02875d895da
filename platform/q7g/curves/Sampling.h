#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "q7g/values/StepData.h"
#include "q7g/values/Vector.h"

// What curves and surfaces share to divide a parameter range. All lists of parameters ascend.
namespace q7g {

inline MbStepData StepsOfAngle(double angle) { return {MbStepData::kByAngle, 0, angle}; }

// Appends the ends of `count` equal steps, without `from`.
void AppendEqualSteps(double from, double to, size_t count, std::vector<double>& params);
std::vector<double> EqualSteps(double from, double to, size_t count);
// Every step cut into `count` equal ones.
std::vector<double> Subdivided(const std::vector<double>& params, size_t count);
// `from`, the parameters between the two, and `to`. With a period other than 0 the parameters repeat.
std::vector<double> ParamsWithin(const std::vector<double>& params, double period, double from, double to);
// Halves all steps that are too coarse, over and over, within the count that the step data allows.
std::vector<double> RefineSteps(std::vector<double> params, const MbStepData& step,
                                const std::function<bool(double, double)>& isTooCoarse);

// The value brought into a range: by whole periods when it is closed, else to the nearer end.
double IntoRange(double value, double min, double max, bool closed);
// The value, moved by whole periods to lie as near to `target` as it can.
inline double NearestEquivalent(double value, double target, double period) {
  return value + std::round((target - value) / period) * period;
}

// The chord between two parameters of the path breaks a limit.
template <class PointAt>
bool IsTooCoarse(const PointAt& pointAt, double from, double to, const MbStepData& step) {
  constexpr int kParts = 4;
  std::array<decltype(pointAt(from)), kParts + 1> points;
  for (int i = 0; i <= kParts; ++i) points[i] = pointAt(std::lerp(from, to, static_cast<double>(i) / kParts));
  if (!std::isfinite(Distance2(points.front(), points.back()))) return false;
  double length = Distance(points[0], points[1]);
  double turn = 0;
  for (int i = 1; i < kParts; ++i) {
    if (DistanceToSegment(points.front(), points.back(), points[i]) > step.SagLimit()) return true;
    length += Distance(points[i], points[i + 1]);
    turn += Angle(points[i] - points[i - 1], points[i + 1] - points[i]);
  }
  const double wholeTurn = turn * kParts / (kParts - 1);
  return length > step.LengthLimit() || (length > Math::metricNear && wholeTurn > step.AngleLimit() * (1 + 1e-6));
}

// With the two ends, this point spans a triangle around a gently bent path through `middle`: it lies a little beyond
// the control point of the parabola.
template <MbAnyPoint Point>
Point HullPoint(const Point& start, const Point& middle, const Point& end) {
  constexpr double kReach = 2.25;
  const Point centre = Lerp(start, end, 0.5);
  return centre + (middle - centre) * kReach;
}

// By five Gauss points in each step.
template <class Function>
double Integrate(const Function& function, const std::vector<double>& params) {
  constexpr std::array<std::array<double, 2>, 5> kNodesAndWeights = {{{0.046910077030668004, 0.11846344252809454},
                                                                      {0.23076534494715845, 0.23931433524968324},
                                                                      {0.5, 0.28444444444444444},
                                                                      {0.7692346550528415, 0.23931433524968324},
                                                                      {0.953089922969332, 0.11846344252809454}}};
  double sum = 0;
  for (size_t i = 1; i < params.size(); ++i) {
    const double width = params[i] - params[i - 1];
    for (const auto& [node, weight] : kNodesAndWeights) sum += function(params[i - 1] + node * width) * weight * width;
  }
  return sum;
}

}  // namespace q7g
