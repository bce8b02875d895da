#include "Qostra/Clash/ClashUtils.h"

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcProjectUtils.h"

namespace Qostra::utils {
namespace {

constexpr int kCellBits = 10;

// From 0 to 2^kCellBits, both included. It is 0 for bounds without extent, and for what is not a number.
std::uint64_t CellOf(double coordinate, double low, double high) {
  const double share = (coordinate - low) / (high - low);
  return share > 0 ? static_cast<std::uint64_t>(static_cast<float>(std::min(share, 1.0)) * (1 << kCellBits)) : 0;
}

}  // namespace

MbMatrix3D get_model_matrix(const std::array<double, 16>& placement) {
  const bool isGiven = std::ranges::any_of(placement, [](double value) { return value > 0; });
  return isGiven ? ifcapi::ArrayTransform(placement).GetMatrixFrom() : MbMatrix3D();
}

MbCube get_cube_with_placement(const std::array<double, 6>& box, const std::array<double, 16>& placement) {
  MbCube cube;
  cube.Add(MbCartPoint3D(box[0], box[1], box[2]));
  cube.Add(MbCartPoint3D(box[3], box[4], box[5]));
  cube.Transform(get_model_matrix(placement));
  return cube;
}

bool is_zero(const MbCube& cube) { return cube == MbCube{MbCartPoint3D(), MbCartPoint3D()}; }

std::uint64_t get_morton_code(const MbCartPoint3D& point, const MbCube& bounds) {
  std::uint64_t code = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const std::uint64_t cell = CellOf(point[axis], bounds.pmin[axis], bounds.pmax[axis]);
    for (int bit = 0; bit <= kCellBits; ++bit) code |= (cell >> bit & 1) << (3 * bit + axis);
  }
  return code;
}

std::vector<std::vector<std::string>> split(const std::vector<std::string>& texts, int size) {
  std::vector<std::vector<std::string>> batches;
  for (auto begin = texts.begin(); begin != texts.end();) {
    const auto end = std::ranges::next(begin, size, texts.end());
    batches.emplace_back(begin, end);
    begin = end;
  }
  return batches;
}

}  // namespace Qostra::utils
