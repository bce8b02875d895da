#pragma once

#include <array>
#include <cstddef>

namespace Qostra {

/// Components from 0 to 255; alpha 255 is opaque.
struct IfcColor {
  int red = 0;
  int green = 0;
  int blue = 0;
  int alpha = 0;

  bool operator==(const IfcColor&) const = default;
};

/// One use, by a structure or an element, of a mesh that was sent to the host.
struct MeshTessellation {
  unsigned int meshId = 0;
  unsigned int subMeshId = 0;  ///< Counts only when `isSubMesh`.
  bool isSubMesh = false;
  IfcColor color;
  std::array<double, 16> placement{};  ///< Row by row, from the mesh's coordinates to millimetres.
};

/// The placement followed by a change of unit: its first three rows are multiplied by `scale`.
inline std::array<double, 16> ScalePlacement(std::array<double, 16> placement, double scale) {
  constexpr std::size_t kLastRowStart = 12;
  for (std::size_t i = 0; i < kLastRowStart; ++i) placement[i] *= scale;
  return placement;
}

}  // namespace Qostra
