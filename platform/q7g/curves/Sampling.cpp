/*
 * Divides parameter ranges into ascending lists and brings single values into a range.
 * AppendEqualSteps is the base of the subdividing functions: it leaves out the start, so steps can
 * be chained without doubling the parameter they share. Subdivided and RefineSteps read the first
 * entry unchecked and need a list that is not empty.
 */
#include "q7g/curves/Sampling.h"

namespace q7g {

void AppendEqualSteps(double from, double to, size_t count, std::vector<double>& params) {
  for (size_t i = 1; i < count; ++i) {
    params.push_back(from + (to - from) * static_cast<double>(i) / static_cast<double>(count));
  }
  // Added as given rather than computed, so that rounding cannot shift the ends of chained steps.
  params.push_back(to);
}

std::vector<double> EqualSteps(double from, double to, size_t count) {
  std::vector<double> params;
  params.reserve(count + 1);
  params.push_back(from);
  AppendEqualSteps(from, to, count, params);
  return params;
}

std::vector<double> Subdivided(const std::vector<double>& params, size_t count) {
  std::vector<double> finer{params.front()};
  for (size_t i = 1; i < params.size(); ++i) AppendEqualSteps(params[i - 1], params[i], count, finer);
  return finer;
}

std::vector<double> ParamsWithin(const std::vector<double>& params, double period, double from, double to) {
  constexpr double kSliver = 1e-7;
  constexpr int kMostPeriods = 16;
  const double margin = kSliver * (to - from);
  const bool repeats = period > 0 && !params.empty();
  // Moves the list by whole periods until its first entry is at or before the start: {0, 1, 2, 3}
  // with a period of 4 and the range 5 to 9 is shifted by 4 and gives 5, 6, 7, 8, 9.
  const double firstShift = repeats ? std::floor((from - params.front()) / period) * period : 0;
  std::vector<double> within{from};
  for (int turn = 0; turn < (repeats ? kMostPeriods : 1); ++turn) {
    for (const double param : params) {
      const double shifted = param + firstShift + turn * period;
      if (!(shifted < to - margin)) break;
      if (shifted > within.back() + margin) within.push_back(shifted);
    }
  }
  within.push_back(to);
  return within;
}

std::vector<double> RefineSteps(std::vector<double> params, const MbStepData& step,
                                const std::function<bool(double, double)>& isTooCoarse) {
  constexpr int kMostHalvings = 12;
  constexpr size_t kMostStepsPerSeed = 16;
  constexpr size_t kMostAddedSteps = 8192;
  const size_t stepsForSeeds = std::min(kMostStepsPerSeed * params.size(), params.size() + kMostAddedSteps);
  const size_t mostSteps = step.maxCount > 0 ? step.CountLimit() : std::max(step.CountLimit(), stepsForSeeds);
  // Entry i tells of the step that ends at parameter i.
  std::vector<bool> settled(params.size(), false);
  for (int round = 0; round < kMostHalvings; ++round) {
    std::vector<double> finer{params.front()};
    std::vector<bool> finerSettled{true};
    for (size_t i = 1; i < params.size(); ++i) {
      const bool halve = !settled[i] && isTooCoarse(params[i - 1], params[i]);
      AppendEqualSteps(params[i - 1], params[i], halve ? 2 : 1, finer);
      // Both halves of a step stay open for the next round, while a step that passed is not tested
      // again.
      finerSettled.resize(finer.size(), !halve);
    }
    // A round that would exceed the limit is dropped whole, and the list of the round before is
    // returned.
    if (finer.size() == params.size() || finer.size() - 1 > mostSteps) break;
    params = std::move(finer);
    settled = std::move(finerSettled);
  }
  return params;
}

double IntoRange(double value, double min, double max, bool closed) {
  if (value >= min && value <= max) return value;
  // A closed range of 0 to 4 turns 7 into 3; the clamp below catches what rounding leaves outside.
  if (closed && max > min) value -= std::floor((value - min) / (max - min)) * (max - min);
  return value > min ? std::min(value, max) : min;
}

}  // namespace q7g
