/*
 * Turns the limits on sag, angle, length and count into whole numbers of equal steps.
 */
#include "q7g/values/StepData.h"

#include <algorithm>
#include <cmath>

namespace {

// With longer steps a full circle would not even be a square.
constexpr double kLongestTurn = Math::kHalfPi;

size_t WholeSteps(double steps, size_t limit) {
  constexpr double kRoundingSlack = 1e-6;
  // Written as a negation so that NaN also gives one step.
  if (!(steps > 1)) return 1;
  return static_cast<size_t>(std::min(std::ceil(steps - kRoundingSlack), static_cast<double>(limit)));
}

}  // namespace

size_t MbStepData::StepsOnArc(double radius, double turn) const {
  radius = std::abs(radius);
  turn = std::abs(turn);
  double step = std::min(AngleLimit(), LengthLimit() / radius);
  // A chord over the angle s sags by 2r sin²(s/4), solved here for s.
  if (SagLimit() < radius) step = std::min(step, 4 * std::asin(std::sqrt(SagLimit() / (2 * radius))));
  // The second count overrides `maxCount`: a full circle gets 4 steps even where that is 2.
  return std::max(WholeSteps(turn / step, CountLimit()), WholeSteps(turn / kLongestTurn, kMostSteps));
}

size_t MbStepData::StepsOnLine(double distance) const { return WholeSteps(distance / LengthLimit(), CountLimit()); }
