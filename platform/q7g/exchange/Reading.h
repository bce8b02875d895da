#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "q7g/model/Item.h"
#include "q7g/values/Vector.h"

// What the readers and writers of all formats share.
namespace q7g::exchange {

using Items = std::vector<SPtr<MbItem>>;

// Its text is a cause such as "the last facet is cut short".
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A variant of a format for which there is no reader.
class UnsupportedFormat : public FormatError {
 public:
  using FormatError::FormatError;
};

// How deep groups may nest.
constexpr int kMostNesting = 100;

// Larger numbers describe nothing that exists, and their products would overflow.
constexpr double kLargestNumber = 1e12;
inline bool IsPlausible(double number) { return std::abs(number) <= kLargestNumber; }
inline bool IsPlausible(const MbCartPoint3D& point) {
  return IsPlausible(point.x) && IsPlausible(point.y) && IsPlausible(point.z);
}

// Removes a decimal number from the start of the text, if there is one.
std::optional<double> TakeNumber(std::string_view& text);
// Removes the characters before the first of the delimiters, and returns them.
std::string_view TakeUntil(std::string_view& text, std::string_view delimiters);
void SkipAny(std::string_view& text, std::string_view characters);

// The colour of an attribute container from intensities between 0 and 1.
uint32_t PackColor(double red, double green, double blue);

// Bounds the work that a file can cause by referring to its own parts over and over.
class WorkBudget {
 public:
  explicit WorkBudget(size_t fileSize) : m_left(kLeast + kPerByte * fileSize) {}

  void Spend(size_t bytes) {
    if (bytes > m_left) throw FormatError("its parts refer to each other without end");
    m_left -= bytes;
  }

 private:
  static constexpr size_t kLeast = size_t{1} << 24;
  static constexpr size_t kPerByte = 64;

  size_t m_left;
};

}  // namespace q7g::exchange
