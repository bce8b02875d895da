#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "ifc/Forward.h"

namespace ZEQ::brep {

/// The first bound of exactly that class, or null.
const IfcFaceBound* FindOuterBound(const IfcFace& face);

/// The bound that the face calls its outer one, else the poly loop of the largest area, else the first; null for a
/// face without bounds.
const IfcFaceBound* ChooseOuterBound(const IfcFace& face);

/// The point, counted from 0, that a number in a face of a tessellated set stands for; nothing when it is out of range.
inline std::optional<uint32_t> PointIndexOf(int number, std::span<const int> pnIndex, size_t pointCount) {
  const auto isWithin = [](int value, size_t count) { return value >= 1 && static_cast<size_t>(value) <= count; };
  if (!pnIndex.empty()) number = isWithin(number, pnIndex.size()) ? pnIndex[number - 1] : 0;
  return isWithin(number, pointCount) ? std::optional<uint32_t>(number - 1) : std::nullopt;
}

}  // namespace ZEQ::brep
