#include "q7g/meshing/GridLines.h"

#include <algorithm>

namespace q7g {
namespace {

constexpr size_t kTwistProbesPerAxis = 6;
constexpr double kMostPartsForTwist = 16;

// Into how many parts a cell must be cut along each axis for its two triangles to follow its twist.
MbVector PartsForTwist(const MbSurface& surface, const MbRect& cell, const MbStepData& step) {
  std::array<MbCartPoint3D, 4> corners;
  for (int i = 0; i < 4; ++i) corners[i] = surface.PointOn(cell.GetCorner(i));
  const MbVector3D normal = Cross(corners[3] - corners[0], corners[2] - corners[1]).Normalized();
  const double twist = std::abs(Dot((corners[3] - corners[2]) - (corners[1] - corners[0]), normal));
  if (!(twist > Math::LengthEps)) return {1, 1};
  const double uLength = std::max(Distance(corners[0], corners[1]), Distance(corners[2], corners[3]));
  const double vLength = std::max(Distance(corners[0], corners[2]), Distance(corners[1], corners[3]));
  const double bySag = std::sqrt(twist / (4 * step.SagLimit()));
  return {std::max(bySag, twist / (vLength * step.AngleLimit())),
          std::max(bySag, twist / (uLength * step.AngleLimit()))};
}

void Subdivide(std::vector<double>& lines, double wantedParts) {
  const auto parts = static_cast<size_t>(std::ceil(std::min(wantedParts, kMostPartsForTwist)));
  if (parts <= 1) return;
  std::vector<double> finer;
  for (size_t i = 1; i < lines.size(); ++i) {
    for (size_t part = 0; part < parts; ++part) {
      finer.push_back(std::lerp(lines[i - 1], lines[i], static_cast<double>(part) / static_cast<double>(parts)));
    }
  }
  finer.push_back(lines.back());
  lines = std::move(finer);
}

void FollowTwist(const MbSurface& surface, const MbStepData& step, GridLines& lines) {
  const auto& [us, vs] = lines;
  MbVector parts(1, 1);
  for (size_t i = 1; i < us.size(); i += 1 + us.size() / kTwistProbesPerAxis) {
    for (size_t j = 1; j < vs.size(); j += 1 + vs.size() / kTwistProbesPerAxis) {
      const MbVector here = PartsForTwist(surface, {{us[i - 1], vs[j - 1]}, {us[i], vs[j]}}, step);
      parts = {std::max(parts.x, here.x), std::max(parts.y, here.y)};
    }
  }
  for (int axis = 0; axis < 2; ++axis) Subdivide(lines[axis], parts[axis]);
}

void DropEverySecond(std::vector<double>& lines) {
  const double last = lines.back();
  size_t kept = 0;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) lines[kept++] = lines[i];
  lines.resize(kept);
  lines.push_back(last);
}

std::vector<double> StrictlyAscending(const std::vector<double>& values, double low, double high) {
  std::vector<double> lines = {low};
  lines.reserve(values.size());
  const double least = (high - low) * Math::paramEpsilon;
  for (const double value : values) {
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
