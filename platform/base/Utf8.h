#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

constexpr char32_t kLastCodePoint = 0x10FFFF;

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr char32_t JoinSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// True for the code points that UTF-8 can hold.
constexpr bool IsScalarValue(char32_t code) {
  return code <= kLastCodePoint && !IsHighSurrogate(code) && !IsLowSurrogate(code);
}

// The number of bytes that follow the first in the encoding of `code`.
constexpr int Utf8TrailLength(char32_t code) { return (code >= 0x80) + (code >= 0x800) + (code >= 0x10000); }

// Appends nothing and returns false when `code` is not a scalar value.
inline bool AppendUtf8(std::string& text, char32_t code) {
  if (!IsScalarValue(code)) return false;
  constexpr char32_t kLeadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
  int trail = Utf8TrailLength(code);
  text += static_cast<char>(kLeadMarks[trail] | code >> 6 * trail);
  while (trail-- > 0) text += static_cast<char>(0x80 | (code >> 6 * trail & 0x3F));
  return true;
}

// Takes the first code point off a non-empty text. An invalid, overlong or truncated sequence is left in place.
inline std::optional<char32_t> TakeUtf8(std::string_view& text) {
  constexpr char32_t kLeadPayloads[] = {0x7F, 0x1F, 0x0F, 0x07};
  const auto lead = static_cast<unsigned char>(text.front());
  const std::size_t trail = (lead >= 0xC0) + (lead >= 0xE0) + (lead >= 0xF0);
  if ((lead & 0xC0) == 0x80 || lead >= 0xF8 || trail >= text.size()) return std::nullopt;
  char32_t code = lead & kLeadPayloads[trail];
  for (const char next : text.substr(1, trail)) {
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = code << 6 | (next & 0x3F);
  }
  if (!IsScalarValue(code) || Utf8TrailLength(code) != static_cast<int>(trail)) return std::nullopt;
  text.remove_prefix(trail + 1);
  return code;
}

}  // namespace base
