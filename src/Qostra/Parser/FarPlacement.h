#pragma once

#include <array>
#include <memory>
#include <optional>

#include "ZEQKernel/Tessellation.h"

namespace Qostra {

// A placement as the host gets it, in floats, and what its translation could not carry: the host that applies it to
// vertices moved by `shift` (in the coordinates of the mesh) gets every point where the exact placement puts it.
struct FloatPlacement {
  std::array<double, 16> placement{};
  std::array<double, 3> shift{};
};

// Whether single precision would move the placement's translation by more than a tenth of a millimetre, as it does
// beyond some 2 km. The placement takes the mesh to millimetres.
bool IsFar(const std::array<double, 16>& placement);

// For a far placement: the translation rounded to floats, and the shift that makes up for it. None for a placement
// that is near, has perspective terms or cannot be inverted; the host then gets it as it stands.
std::optional<FloatPlacement> CarriedByFloats(const std::array<double, 16>& placement);

// Whether vertices moved by `shift` would land within a thousandth of a millimetre of where they are now, so that one
// set of them serves the placement.
bool IsNegligible(const std::array<double, 16>& placement, const std::array<double, 3>& shift);

// A copy whose vertices are moved by `shift`, in double before they become floats, and whose origin is moved back by
// it: the copy stands where the mesh stood, relative to another point. Its children are not copied.
std::shared_ptr<ZEQ::Tessellation> Shifted(const ZEQ::Tessellation& mesh, const std::array<double, 3>& shift);

}  // namespace Qostra
