/*
 * Takes numbers, words and separators off the front of a text by moving the start of the view, and
 * packs colours.
 */
#include "q7g/exchange/Reading.h"

#include <fast_float/fast_float.h>

#include <algorithm>

namespace q7g::exchange {

std::optional<double> TakeNumber(std::string_view& text) {
  const char* const start = text.data() + text.starts_with('+');
  double number = 0;
  const auto [end, error] = fast_float::from_chars(start, text.data() + text.size(), number);
  // A number out of range is still taken, as infinity or 0, so the caller has to test its size.
  if (error == std::errc::invalid_argument) return std::nullopt;
  text.remove_prefix(end - text.data());
  return number;
}

std::string_view TakeUntil(std::string_view& text, std::string_view delimiters) {
  const std::string_view taken = text.substr(0, text.find_first_of(delimiters));
  text.remove_prefix(taken.size());
  return taken;
}

void SkipAny(std::string_view& text, std::string_view characters) {
  text.remove_prefix(std::min(text.find_first_not_of(characters), text.size()));
}

uint32_t PackColor(double red, double green, double blue) {
  const auto byte = [](double intensity) {
    return static_cast<uint32_t>(std::lround(UINT8_MAX * (intensity > 0 ? std::min(intensity, 1.0) : 0)));
  };
  // Red is the lowest byte: 1, 0.5, 0 gives 255, 128, 0, hence 0x0080FF.
  return byte(red) | byte(green) << 8 | byte(blue) << 16;
}

}  // namespace q7g::exchange
