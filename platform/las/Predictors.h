#pragma once

#include <array>

#include "las/ArithmeticDecoder.h"
#include "las/RecordLayout.h"

// What the items of version 2 and the layered items have in common.
namespace las {

constexpr bool HasBit(uint32_t mask, unsigned bit) { return (mask >> bit) & 1; }

constexpr uint64_t SignExtended(uint32_t difference) { return int64_t{static_cast<int32_t>(difference)}; }

// An estimate of the median of the latest values.
class RunningMedian {
 public:
  int32_t Value() const { return m_sorted[2]; }
  void Add(int32_t value);

 private:
  std::array<int32_t, 5> m_sorted{};
  bool m_dropLargest = true;
};

// Decodes x and y as steps from the previous point, and z against the last height at the same level of returns.
class CoordinateDecoder {
 public:
  struct Step {
    uint32_t x, y;
  };

  explicit CoordinateDecoder(uint32_t firstHeight) { m_heights.fill(firstHeight); }

  Step DecodeStep(ArithmeticDecoder& decoder, unsigned slot, bool singleReturn);
  // Follows DecodeStep of the same point.
  uint32_t DecodeHeight(ArithmeticDecoder& decoder, unsigned level, bool singleReturn);

 private:
  Corrector m_x{32, 2}, m_y{32, 22}, m_z{32, 20};
  std::array<RunningMedian, 16> m_stepsX, m_stepsY;
  std::array<uint32_t, 8> m_heights;
};

// Times, as bit patterns, that mostly advance by multiples of one step.
struct TimeSequence {
  // The step gives way to the fourth outlier in a row.
  void NoteOutlier(uint32_t difference);

  uint64_t time = 0;
  uint32_t step = 0;
  unsigned outliers = 0;
};

// Decodes times that switch between four sequences.
class TimeDecoder {
 public:
  // Layered points say themselves whether their time has changed, so their models lack the symbols for "unchanged".
  enum class Repeats { kCoded, kOmitted };

  TimeDecoder(uint64_t firstTime, Repeats repeats);
  uint64_t Decode(ArithmeticDecoder& decoder);

 private:
  // Both return by how many sequences to move on and start over; 0 when the time is complete.
  unsigned DecodeWithoutStep(ArithmeticDecoder& decoder);
  unsigned DecodeWithStep(ArithmeticDecoder& decoder);
  void Advance(ArithmeticDecoder& decoder, uint32_t symbol);
  void StartSequence(ArithmeticDecoder& decoder);

  unsigned m_omittedSymbols;
  SymbolModel m_withoutStep, m_withStep;
  Corrector m_differences{32, 9};
  std::array<TimeSequence, 4> m_sequences;
  unsigned m_current = 0, m_newest = 0;
};

// Decodes a colour from the previous one, expecting green and blue to change as red does.
class ColorDecoder {
 public:
  ColorBytes Decode(ArithmeticDecoder& decoder, const ColorBytes& previous);

 private:
  SymbolModel m_changes{128};
  SymbolModels m_bytes{sizeof(ColorBytes), kByteSymbols};
};

}  // namespace las
