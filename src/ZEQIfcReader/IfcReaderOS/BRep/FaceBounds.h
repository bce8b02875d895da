#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "ifc/Forward.h"
#include "q7g/values/Box.h"

namespace ZEQ::brep {

bool HasOuterBound(const IfcFace& face);

// Of a poly loop; empty for other loops.
MbCube BoxOf(const IfcFaceBound& bound);

// The bound that the face calls its outer one. Where it calls several so, or none, the poly loop of the largest area
// among them, else the first; null for a face without bounds.
const IfcFaceBound* ChooseOuterBound(const IfcFace& face);

// The point, counted from 0, that a number in a face of a tessellated set stands for; nothing when it is out of range.
inline std::optional<uint32_t> PointIndexOf(int number, std::span<const int> pnIndex, size_t pointCount) {
  const auto isWithin = [](int value, size_t count) { return value >= 1 && static_cast<size_t>(value) <= count; };
  if (!pnIndex.empty()) number = isWithin(number, pnIndex.size()) ? pnIndex[number - 1] : 0;
  return isWithin(number, pointCount) ? std::optional<uint32_t>(number - 1) : std::nullopt;
}

}  // namespace ZEQ::brep
