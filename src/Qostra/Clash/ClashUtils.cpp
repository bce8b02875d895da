/*
 * Small helpers for the clash tests: they place boxes, turn points into codes that sort neighbours
 * close together, and cut lists into batches. They share no state that changes, so threads may
 * call them freely.
 */
#include "Qostra/Clash/ClashUtils.h"

#include <cmath>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcProjectUtils.h"

namespace Qostra::utils {
namespace {

// A share of exactly 1 lands in this cell, so there are 1025 cells and the table has one entry
// more than this number.
constexpr int kLastCell = 1024;

// Bit k of the index is bit 3k of the value.
constexpr auto kSpreadBits = [] {
  std::array<std::uint64_t, kLastCell + 1> spread{};
  // Cell 5 is 101 in binary: the entry for 2 is 8, and 8 << 3 | 1 gives 65, which has bits 6 and 0
  // set.
  for (size_t cell = 1; cell < spread.size(); ++cell) spread[cell] = spread[cell / 2] << 3 | cell % 2;
  return spread;
}();

// It is 0 for bounds without extent, and for what is not a number.
size_t CellOf(double coordinate, double low, double high) {
  const double share = (coordinate - low) / (high - low);
  // The comparison is false for a share that is not a number. Half way gives cell 512, and points
  // beyond the upper bound go to the last cell.
  return share > 0 ? static_cast<size_t>(static_cast<float>(std::min(share, 1.0)) * kLastCell) : 0;
}

}  // namespace

MbMatrix3D get_model_matrix(const std::array<double, 16>& placement) {
  // A placement without a positive value counts as not given, and leaves things where they are.
  const bool isGiven = std::ranges::any_of(placement, [](double value) { return value > 0; });
  return isGiven ? ifcapi::ArrayTransform(placement).GetMatrixFrom() : MbMatrix3D();
}

MbCube get_cube_with_placement(const std::array<double, 6>& box, const std::array<double, 16>& placement) {
  return get_cube_with_placement(box, get_model_matrix(placement));
}

MbCube get_cube_with_placement(const std::array<double, 6>& box, const MbMatrix3D& modelMatrix) {
  MbCube cube;
  cube.Add(MbCartPoint3D(box[0], box[1], box[2]));
  cube.Add(MbCartPoint3D(box[3], box[4], box[5]));
  if (modelMatrix != MbMatrix3D()) cube.Transform(modelMatrix);
  return cube;
}

bool is_zero(const MbCube& cube) { return cube == MbCube{MbCartPoint3D(), MbCartPoint3D()}; }

bool is_finite(const std::array<double, 6>& box) {
  return std::ranges::all_of(box, [](double value) { return std::isfinite(value); });
}

std::uint64_t get_morton_code(const MbCartPoint3D& point, const MbCube& bounds) {
  std::uint64_t code = 0;
  for (int axis = 0; axis < 3; ++axis) {
    // The axes take turns: cells 1, 1, 0 give 1 | 2 = 3. The last cell sets bit 30, and for z bit
    // 32, so 32 bits would not do.
    code |= kSpreadBits[CellOf(point[axis], bounds.pmin[axis], bounds.pmax[axis])] << axis;
  }
  return code;
}

std::vector<std::vector<std::string>> split(const std::vector<std::string>& texts, int size) {
  return split(std::vector<std::string>(texts), size);
}

std::vector<std::vector<std::string>> split(std::vector<std::string>&& texts, int size) {
  std::vector<std::vector<std::string>> batches;
  batches.reserve((texts.size() + size - 1) / size);
  for (auto begin = texts.begin(); begin != texts.end();) {
    // The step stops at the end of the list: 450 texts by 200 give batches of 200, 200 and 50. The
    // size must be positive.
    const auto end = std::ranges::next(begin, size, texts.end());
    batches.emplace_back(std::make_move_iterator(begin), std::make_move_iterator(end));
    begin = end;
  }
  return batches;
}

}  // namespace Qostra::utils
