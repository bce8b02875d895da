#pragma once

#include <array>
#include <cstddef>

namespace Qostra {

// Components from 0 to 255; alpha 255 is opaque.
struct IfcColor {
  static constexpr int kFull = 255;
  static const IfcColor Wheat, Snow, White, LightSteelBlue, CadetBlue, LightSlateGray, WhiteSmoke, AntiqueWhite,
      PaleGoldenrod, PaleVioletRed, IndianRed, Red, Goldenrod, LigthGreen;

  int red = 0;
  int green = 0;
  int blue = 0;
  int alpha = 0;

  bool operator==(const IfcColor&) const = default;
};

inline constexpr IfcColor IfcColor::Wheat{245, 222, 179, kFull};
inline constexpr IfcColor IfcColor::Snow{255, 250, 250, kFull};
inline constexpr IfcColor IfcColor::White{255, 255, 255, kFull};
inline constexpr IfcColor IfcColor::LightSteelBlue{176, 196, 222, kFull};
inline constexpr IfcColor IfcColor::CadetBlue{95, 158, 160, kFull};
inline constexpr IfcColor IfcColor::LightSlateGray{119, 136, 153, kFull};
inline constexpr IfcColor IfcColor::WhiteSmoke{245, 245, 245, kFull};
inline constexpr IfcColor IfcColor::AntiqueWhite{250, 235, 215, kFull};
inline constexpr IfcColor IfcColor::PaleGoldenrod{238, 232, 170, kFull};
inline constexpr IfcColor IfcColor::PaleVioletRed{219, 112, 147, kFull};
inline constexpr IfcColor IfcColor::IndianRed{205, 92, 92, kFull};
inline constexpr IfcColor IfcColor::Red{255, 0, 0, kFull};
inline constexpr IfcColor IfcColor::Goldenrod{218, 165, 32, kFull};
inline constexpr IfcColor IfcColor::LigthGreen{144, 238, 144, kFull};

// One use, by a structure or an element, of a mesh that was sent to the host.
struct MeshTessellation {
  unsigned int meshId = 0;
  unsigned int subMeshId = 0;  // Counts only when `isSubMesh`.
  bool isSubMesh = false;
  IfcColor color;
  std::array<double, 16> placement{};  // Row by row, from the mesh's coordinates to millimetres.
};

// The placement followed by a change of unit: its first three rows are multiplied by `scale`.
inline std::array<double, 16> ScalePlacement(std::array<double, 16> placement, double scale) {
  constexpr std::size_t kLastRowStart = 12;
  for (std::size_t i = 0; i < kLastRowStart; ++i) placement[i] *= scale;
  return placement;
}

// The placement of a mesh whose vertices are relative to `origin`, from that of the source it was made of. At the
// origin it is the same to the bit, a translation of -0 included.
inline std::array<double, 16> MovedTo(std::array<double, 16> placement, const std::array<double, 3>& origin) {
  if (origin == std::array<double, 3>{}) return placement;
  for (std::size_t row = 0; row < 4; ++row) {
    double* values = &placement[4 * row];
    values[3] += values[0] * origin[0] + values[1] * origin[1] + values[2] * origin[2];
  }
  return placement;
}

}  // namespace Qostra
