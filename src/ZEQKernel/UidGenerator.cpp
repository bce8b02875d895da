/*
 * Makes random version-4 UUIDs and spells them as text. Random bytes get their version and variant
 * bits, then `Spell` reads all 16 bytes as one big number and writes it in base 16 or base 64, so
 * both spellings carry the same 128 bits.
 */
#include "ZEQKernel/UidGenerator.h"

#include <unistd.h>

#include <random>
#include <string_view>

namespace ZEQ {
namespace {

using Uuid = UidGenerator::Uuid;
using Number128 = unsigned __int128;

Uuid RandomBytes() {
  Uuid bytes;
  if (getentropy(bytes.data(), bytes.size()) == 0) return bytes;
  std::random_device device;  // Some sandboxes forbid the system call.
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(device());
  return bytes;
}

Uuid NewVersion4() {
  constexpr std::size_t kVersionByte = 6;
  constexpr std::size_t kVariantByte = 8;
  Uuid uuid = RandomBytes();
  // The upper half of the byte becomes 4, so 0xAB turns into 0x4B. The next line sets the top two
  // bits to 10, so 0xFF turns into 0xBF.
  uuid[kVersionByte] = (uuid[kVersionByte] & 0x0F) | 0x40;
  uuid[kVariantByte] = (uuid[kVariantByte] & 0x3F) | 0x80;
  return uuid;
}

// Replaces each 'x' of `pattern` by a digit of the 128-bit number, most significant first.
template <int BitsPerDigit>
std::string Spell(const Uuid& uuid, std::string pattern, std::string_view digits) {
  Number128 number = 0;
  for (const std::uint8_t byte : uuid) number = number << 8 | byte;
  // Digits are taken from the low end of the number, so the pattern is filled from right to left.
  // Separators use up no bits.
  for (auto place = pattern.rbegin(); place != pattern.rend(); ++place) {
    if (*place != 'x') continue;
    *place = digits[static_cast<std::size_t>(number) % (1 << BitsPerDigit)];
    number >>= BitsPerDigit;
  }
  return pattern;
}

}  // namespace

std::string UidGenerator::New() { return ToCanonicalText(NewVersion4()); }

std::string UidGenerator::NewIfcUuid() { return ToIfcGlobalId(NewVersion4()); }

std::string UidGenerator::ToCanonicalText(const Uuid& uuid) {
  return Spell<4>(uuid, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", "0123456789abcdef");
}

std::string UidGenerator::ToIfcGlobalId(const Uuid& uuid) {
  // 22 digits of 6 bits hold 132 bits, 4 more than needed, so the first character is always
  // between '0' and '3'.
  constexpr std::size_t kLength = 22;
  return Spell<6>(uuid, std::string(kLength, 'x'), kGlobalIdAlphabet);
}

}  // namespace ZEQ
