#pragma once

#include <vector>

#include "ZEQIfcTypes/ZEQIfcTypes.h"

namespace Qostra {

// A list of type numbers from a host's parameter record. A null pointer or a count below 1 gives an empty one.
inline std::vector<ifcapi::IfcType::Enum> ToTypeList(const int* numbers, int count) {
  std::vector<ifcapi::IfcType::Enum> types;
  for (int i = 0; numbers && i < count; ++i) types.push_back(static_cast<ifcapi::IfcType::Enum>(numbers[i]));
  return types;
}

}  // namespace Qostra
