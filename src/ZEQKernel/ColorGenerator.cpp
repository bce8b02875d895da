/*
 * Turns colours into hexadecimal text and back, and makes new ones by passing a random hue through
 * the HSV conversion.
 */
#include "ZEQKernel/ColorGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ZEQ {
namespace {

constexpr int kFullComponent = 255;
constexpr int kFullCircle = 360;
constexpr int kSectorAngle = 60;

// Pads with zeros but cuts nothing, so a component above 255 takes more than two digits. The
// buffer holds two digits for each byte of an int and the closing NUL.
std::string Hex(int value, int leastDigits) {
  char digits[2 * sizeof(value) + 1];
  std::snprintf(digits, sizeof(digits), "%0*x", leastDigits, static_cast<unsigned>(value));
  return digits;
}

float Fraction(int component) { return static_cast<float>(std::clamp(component, 0, kFullComponent)) / kFullComponent; }

}  // namespace

std::string ColorGenerator::ColorToHex(int r, int g, int b) { return "#" + Hex(r, 2) + Hex(g, 2) + Hex(b, 2); }

std::string ColorGenerator::ColorToHex(int rgb) { return "#" + Hex(rgb, 6); }

int ColorGenerator::ColorFromHex(const std::string& text, int& r, int& g, int& b) {
  unsigned read[3] = {};
  // For an empty text sscanf gives EOF, which is negative; the maximum turns that into zero
  // components.
  const int count = std::max(0, std::sscanf(text.c_str(), "#%02x%02x%02x", &read[0], &read[1], &read[2]));
  int* const components[] = {&r, &g, &b};
  for (int i = 0; i < count; ++i) *components[i] = static_cast<int>(read[i]);
  return count;
}

void ColorGenerator::ConvertHsvToRgb(int hue, int saturation, int value, int& r, int& g, int& b) {
  // The second remainder brings negative angles into range: -30 becomes 330.
  const int angle = (hue % kFullCircle + kFullCircle) % kFullCircle;
  const float chroma = Fraction(saturation) * Fraction(value);
  // Rises from zero to the chroma over one sector and falls back over the next. At hue 30 with
  // full saturation and value it is half the chroma, and the colour is 255, 127, 0.
  const float middle = chroma * (1 - std::abs(static_cast<float>(angle % (2 * kSectorAngle)) / kSectorAngle - 1));
  const float sectors[][3] = {{chroma, middle, 0}, {middle, chroma, 0}, {0, chroma, middle},
                              {0, middle, chroma}, {middle, 0, chroma}, {chroma, 0, middle}};
  const auto component = [&](int channel) {
    return static_cast<int>((sectors[angle / kSectorAngle][channel] + (Fraction(value) - chroma)) * kFullComponent);
  };
  r = component(0);
  g = component(1);
  b = component(2);
}

std::string ColorGenerator::New() {
  int r = 0;
  int g = 0;
  int b = 0;
  ConvertHsvToRgb(std::rand() % kFullCircle, kFullComponent, kFullComponent, r, g, b);
  return ColorToHex(r, g, b);
}

}  // namespace ZEQ
