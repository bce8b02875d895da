#pragma once

#include <cstddef>

#include "q7g/values/Math.h"

// How finely curves and surfaces are divided. A limit that is not positive does not apply.
struct MbStepData {
  // Bits of `stepType`: the limits that apply.
  static constexpr int kBySag = 1;
  static constexpr int kByAngle = 2;
  static constexpr int kByLength = 4;

  int stepType = kBySag | kByAngle;
  double sag = Math::visualSag;
  double angle = Math::deviateSag;
  double length = Math::kUnbounded;
  // The most steps along one smooth piece.
  size_t maxCount = 0;

  MbStepData() = default;
  MbStepData(int stepType, double sag, double angle = Math::deviateSag, double length = Math::kUnbounded,
             size_t maxCount = 0)
      : stepType(stepType), sag(sag), angle(angle), length(length), maxCount(maxCount) {}

  // The limits in force. Where no angle is asked for the default one applies, so that small round shapes stay round.
  static constexpr size_t kMostSteps = 1024;
  double SagLimit() const { return Limit(kBySag, sag, Math::kHuge); }
  double AngleLimit() const { return Limit(kByAngle, angle, Math::deviateSag); }
  double LengthLimit() const { return Limit(kByLength, length, Math::kHuge); }
  size_t CountLimit() const { return maxCount > 0 && maxCount < kMostSteps ? maxCount : kMostSteps; }

  // The number of equal steps, at least 1, for a turn on a circle of this radius and for a straight stretch.
  size_t StepsOnArc(double radius, double turn) const;
  size_t StepsOnLine(double distance) const;

 private:
  double Limit(int bit, double value, double otherwise) const {
    return (stepType & bit) != 0 && value > 0 ? value : otherwise;
  }
};
