#pragma once

#include <charconv>
#include <concepts>
#include <string>

// Numbers as text, blind to the host's locale. Integers need no helper: `std::to_string` is safe for them.
namespace base {

constexpr int kDefaultPrecision = 6;

// Appends what `std::to_chars(value, format...)` writes, however long it is.
template <class Number, class... Format>
void AppendNumber(std::string& text, Number value, Format... format) {
  constexpr std::size_t kUsualRoom = 32;
  char usual[kUsualRoom];
  if (const auto [end, error] = std::to_chars(usual, usual + kUsualRoom, value, format...); error == std::errc{}) {
    text.append(usual, end);
    return;
  }
  const std::size_t start = text.size();
  std::to_chars_result written{nullptr, std::errc::value_too_large};
  for (std::size_t room = 2 * kUsualRoom; written.ec != std::errc{}; room *= 2) {
    text.resize(start + room);
    written = std::to_chars(text.data() + start, text.data() + text.size(), value, format...);
  }
  text.resize(static_cast<std::size_t>(written.ptr - text.data()));
}

// As "%g" and a default output stream write it.
inline std::string GeneralText(double value, int significantDigits = kDefaultPrecision) {
  std::string text;
  AppendNumber(text, value, std::chars_format::general, significantDigits);
  return text;
}

// As "%f" and `std::to_string` write it in the C locale.
inline std::string FixedText(double value, int decimals = kDefaultPrecision) {
  std::string text;
  AppendNumber(text, value, std::chars_format::fixed, decimals);
  return text;
}

// The shortest text that reads back as the same number.
inline std::string ShortestText(std::floating_point auto value) {
  std::string text;
  AppendNumber(text, value);
  return text;
}

}  // namespace base
