#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "ifc/Type.h"

namespace ifc {

inline constexpr std::uint8_t kDropped = UINT8_MAX;

// How a statement of IFC2X3 or older fills one of our classes.
struct LegacyClass {
  const char* name;
  Type type;                                // `Type::UNDEFINED` if the statement is passed over.
  std::span<const std::uint8_t> positions;  // For each parameter the attribute of `type` it sets, or `kDropped`.
};

// In ascending order of the upper-case names.
std::span<const LegacyClass> LegacyClasses();

// The IFC2X3 entity of that name in any letter case, or null.
const LegacyClass* FindLegacyClass(std::string_view name);

}  // namespace ifc
