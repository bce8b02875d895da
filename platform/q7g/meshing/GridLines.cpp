/*
 * Chooses the parameter values that cut an area of a surface into cells. Each axis is sampled and
 * cleaned by itself, then ruled and spline surfaces are refined for twist. Thinning comes last, so
 * that the refinement cannot exceed the node limit.
 */
#include "q7g/meshing/GridLines.h"

#include <algorithm>

#include "q7g/curves/Sampling.h"

namespace q7g {
namespace {

constexpr size_t kTwistProbesPerAxis = 6;
constexpr double kMostPartsForTwist = 16;

// How far the diagonals of a cell pass from its middle.
double TwistOf(const MbSurface& surface, const MbRect& cell) {
  std::array<MbCartPoint3D, 4> corners;
  for (int i = 0; i < 4; ++i) corners[i] = surface.PointOn(cell.GetCorner(i));
  const MbVector3D normal = Cross(corners[3] - corners[0], corners[2] - corners[1]).Normalized();
  // With corners 0 and 3 at height 1 and the others at -1, the sum is 4 and the twist 1: the
  // diagonals pass one above and one below the middle.
  return std::abs(Dot((corners[3] - corners[2]) - (corners[1] - corners[0]), normal)) / 4;
}

void FollowTwist(const MbSurface& surface, const MbStepData& step, GridLines& lines) {
  const auto& [us, vs] = lines;
  double twist = 0;
  // Probes at most six cells per axis: 60 lines give a stride of 11.
  for (size_t i = 1; i < us.size(); i += 1 + us.size() / kTwistProbesPerAxis) {
    for (size_t j = 1; j < vs.size(); j += 1 + vs.size() / kTwistProbesPerAxis) {
      twist = std::max(twist, TwistOf(surface, {{us[i - 1], vs[j - 1]}, {us[i], vs[j]}}));
    }
  }
  // Twist shrinks with the square of the division: 0.8 against a limit of 0.1 gives 2.83, hence 3
  // parts and about 0.09.
  const double parts = std::ceil(std::min(std::sqrt(twist / step.SagLimit()), kMostPartsForTwist));
  if (parts < 2) return;
  for (std::vector<double>& values : lines) values = Subdivided(values, static_cast<size_t>(parts));
}

void DropEverySecond(std::vector<double>& lines) {
  const double last = lines.back();
  size_t kept = 0;
  // Both ends survive: 0, 1, 2, 3 becomes 0, 2, 3.
  for (size_t i = 0; i + 1 < lines.size(); i += 2) lines[kept++] = lines[i];
  lines.resize(kept);
  lines.push_back(last);
}

std::vector<double> StrictlyAscending(const std::vector<double>& values, double low, double high) {
  std::vector<double> lines = {low};
  lines.reserve(values.size());
  const double least = (high - low) * Math::paramEpsilon;
  for (const double value : values) {
    // Values too close to their predecessor or to either end are skipped, so no cell is without
    // width.
    if (value > lines.back() + least && value < high - least) lines.push_back(value);
  }
  lines.push_back(high);
  return lines;
}

}  // namespace

GridLines DivideArea(const MbSurface& surface, const MbRect& area, const MbStepData& step) {
  GridLines lines;
  for (int axis = 0; axis < 2; ++axis) {
    lines[axis] = StrictlyAscending(surface.Sample(axis, area, step), area.pmin[axis], area.pmax[axis]);
  }
  if (surface.IsA() == MbeSurfaceType::Ruled || surface.IsA() == MbeSurfaceType::Spline) {
    FollowTwist(surface, step, lines);
  }
  // Above the limit the longer axis has over 256 lines, so each pass shortens it.
  while (lines[0].size() * lines[1].size() > kMostGridNodes) {
    DropEverySecond(lines[lines[0].size() > lines[1].size() ? 0 : 1]);
  }
  return lines;
}

bool IsDevelopable(const MbSurface& surface) {
  const MbeSurfaceType type = surface.IsA();
  return type == MbeSurfaceType::Cylinder || type == MbeSurfaceType::Cone || type == MbeSurfaceType::Extrusion;
}

}  // namespace q7g
