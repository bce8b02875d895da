#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "q7g/values/Box.h"

namespace Qostra::utils {

// The identity for a placement without a positive value, which stands for none.
MbMatrix3D get_model_matrix(const std::array<double, 16>& placement);

// The box around a stored box, whose corners may come in any order, under a model's placement.
MbCube get_cube_with_placement(const std::array<double, 6>& box, const std::array<double, 16>& placement);
// The same, under the model matrix of the placement, for boxes that share one.
MbCube get_cube_with_placement(const std::array<double, 6>& box, const MbMatrix3D& modelMatrix);

// A box of six zeros stands for no geometry.
bool is_zero(const MbCube& cube);
// A stored box with a value that is not a number, or is infinite, places nothing.
bool is_finite(const std::array<double, 6>& box);

// The place of a point along the Z-order curve through `bounds`.
std::uint64_t get_morton_code(const MbCartPoint3D& point, const MbCube& bounds);

// Consecutive batches of at most `size` texts. Precondition: `size` is positive.
std::vector<std::vector<std::string>> split(const std::vector<std::string>& texts, int size);
// The same, with the texts moved into the batches.
std::vector<std::vector<std::string>> split(std::vector<std::string>&& texts, int size);

}  // namespace Qostra::utils
