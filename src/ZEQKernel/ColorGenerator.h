#pragma once

#include <string>

namespace ZEQ {

// Colours as texts like "#ff8000", with components from 0 to 255.
class ColorGenerator {
 public:
  static std::string ColorToHex(int r, int g, int b);
  static std::string ColorToHex(int rgb);

  // Returns the number of components read; the others keep their values.
  static int ColorFromHex(const std::string& text, int& r, int& g, int& b);

  // `hue` is in degrees and wraps around; `saturation` and `value` are clamped to 0 to 255.
  static void ConvertHsvToRgb(int hue, int saturation, int value, int& r, int& g, int& b);

  // A saturated colour whose hue comes from `rand`, so the sequence repeats unless the host seeds it.
  static std::string New();
};

}  // namespace ZEQ
