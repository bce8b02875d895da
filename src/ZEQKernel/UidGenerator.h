#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZEQ {

// The digits of an IFC GlobalId.
constexpr std::string_view kGlobalIdAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";

// Random identifiers. No state is kept, so they are unique across threads and forked processes.
class UidGenerator {
 public:
  using Uuid = std::array<std::uint8_t, 16>;

  // A version-4 UUID as 36 characters in lower case.
  static std::string New();
  // A version-4 UUID as the 22 characters of an IFC GlobalId.
  static std::string NewIfcUuid();

  static std::string ToCanonicalText(const Uuid& uuid);
  static std::string ToIfcGlobalId(const Uuid& uuid);
};

}  // namespace ZEQ
