/*
 * Predicts coordinates, times and colours from earlier points and corrects the predictions with
 * symbols from the arithmetic decoder. Each decoder chooses its context from what it has just
 * decoded, so the order of the calls is part of the format. Coordinates rely on running medians of
 * earlier steps, times on a few sequences with a step each, and colours on the change of red. All
 * of this state adapts with every value, so decoding cannot start in the middle.
 */
#include "las/Predictors.h"

#include <algorithm>

namespace las {
namespace {

// Clearing the lowest bit makes room for the single-return flag that callers add. With a limit of
// 20, magnitude 7 gives 6 or 7 and magnitude 35 gives 20 or 21, the last of the 22 contexts for y.
unsigned MagnitudeContext(unsigned magnitude, unsigned limit) { return std::min(magnitude & ~1u, limit); }

// Symbols of a sequence that has no step yet. Higher ones switch to another sequence.
enum : uint32_t { kSameTime, kFirstStep, kFirstNewSequence, kSymbolsWithoutStep = 6 };

// Symbols of a sequence with a step. Those up to kLargestMultiple are multiples of it, the next ones negative
// multiples.
enum : uint32_t {
  kLargestMultiple = 500,
  kSmallestMultiple = 510,
  kUnchanged = 511,
  kNewSequence = 512,
  kSymbolsWithStep = 516
};

enum TimeContext : size_t {
  kFirstStepContext,
  kOneStepContext,
  kFewStepsContext,
  kManyStepsContext,
  kFarAheadContext,
  kBackwardsContext,
  kFarBackContext,
  kNoStepContext,
  kNewSequenceContext
};

TimeContext ContextOfMultiple(uint32_t symbol) {
  if (symbol == 0) return kNoStepContext;
  if (symbol == 1) return kOneStepContext;
  if (symbol < 10) return kFewStepsContext;
  if (symbol < kLargestMultiple) return kManyStepsContext;
  if (symbol == kLargestMultiple) return kFarAheadContext;
  return symbol < kSmallestMultiple ? kBackwardsContext : kFarBackContext;
}

}  // namespace

// An insertion by minima and maxima, because the branches of a search could not be predicted.
void RunningMedian::Add(int32_t value) {
  const int32_t middle = Value();
  // The four values that survive, still sorted. With {1, 3, 5, 7, 9}, the largest dropped and 4
  // added, the result is {1, 3, 4, 5, 7}.
  const int32_t* const kept = m_sorted.data() + (m_dropLargest ? 0 : 1);
  const auto between = [value](int32_t low, int32_t high) { return std::max(low, std::min(value, high)); };
  m_sorted = {std::min(value, kept[0]), between(kept[0], kept[1]), between(kept[1], kept[2]), between(kept[2], kept[3]),
              std::max(value, kept[3])};
  // The next value to go is on the side away from the one just added. A value equal to the middle
  // flips the side. The sum is 64 bits wide because the middle may be the largest int32_t.
  m_dropLargest = value < int64_t{middle} + !m_dropLargest;
}

CoordinateDecoder::Step CoordinateDecoder::DecodeStep(ArithmeticDecoder& decoder, unsigned slot, bool singleReturn) {
  const uint32_t x = m_x.Decode(decoder, m_stepsX[slot].Value(), singleReturn);
  const uint32_t y = m_y.Decode(decoder, m_stepsY[slot].Value(), singleReturn + MagnitudeContext(m_x.Magnitude(), 20));
  m_stepsX[slot].Add(static_cast<int32_t>(x));
  m_stepsY[slot].Add(static_cast<int32_t>(y));
  return {x, y};
}

uint32_t CoordinateDecoder::DecodeHeight(ArithmeticDecoder& decoder, unsigned level, bool singleReturn) {
  const unsigned context = singleReturn + MagnitudeContext((m_x.Magnitude() + m_y.Magnitude()) / 2, 18);
  // The decoded height replaces the one of its level, so levels do not disturb each other's
  // predictions.
  return m_heights[level] = m_z.Decode(decoder, m_heights[level], context);
}

void TimeSequence::NoteOutlier(uint32_t difference) {
  if (++outliers <= 3) return;
  step = difference;
  outliers = 0;
}

TimeDecoder::TimeDecoder(uint64_t firstTime, Repeats repeats)
    : m_omittedSymbols(repeats == Repeats::kOmitted),
      m_withoutStep(kSymbolsWithoutStep - m_omittedSymbols),
      m_withStep(kSymbolsWithStep - m_omittedSymbols) {
  m_sequences[0].time = firstTime;
}

uint64_t TimeDecoder::Decode(ArithmeticDecoder& decoder) {
  // A move of 1 to 3 selects another sequence, whose own state then decides how the next symbol is
  // read. From sequence 3, a move of 2 leads to sequence 1.
  while (const unsigned move = m_sequences[m_current].step ? DecodeWithStep(decoder) : DecodeWithoutStep(decoder)) {
    m_current = (m_current + move) % m_sequences.size();
  }
  return m_sequences[m_current].time;
}

unsigned TimeDecoder::DecodeWithoutStep(ArithmeticDecoder& decoder) {
  // Adding the omitted symbol restores the common numbering: without kSameTime, a decoded 0 means
  // kFirstStep.
  const uint32_t symbol = decoder.Symbol(m_withoutStep) + m_omittedSymbols;
  if (symbol > kFirstNewSequence) return symbol - kFirstNewSequence;
  if (symbol == kFirstNewSequence) StartSequence(decoder);
  if (symbol == kFirstStep) {
    TimeSequence& sequence = m_sequences[m_current];
    sequence.step = m_differences.Decode(decoder, 0, kFirstStepContext);
    sequence.time += SignExtended(sequence.step);
    sequence.outliers = 0;
  }
  return 0;
}

unsigned TimeDecoder::DecodeWithStep(ArithmeticDecoder& decoder) {
  uint32_t symbol = decoder.Symbol(m_withStep);
  // Only symbols from kUnchanged on shift, as the multiples below it exist in both models.
  if (symbol >= kUnchanged) symbol += m_omittedSymbols;
  if (symbol > kNewSequence) return symbol - kNewSequence;
  if (symbol == kNewSequence) StartSequence(decoder);
  if (symbol < kUnchanged) Advance(decoder, symbol);
  return 0;
}

void TimeDecoder::Advance(ArithmeticDecoder& decoder, uint32_t symbol) {
  TimeSequence& sequence = m_sequences[m_current];
  // Symbol 503 means -3. The value wraps, and so does its product with the step, which leaves the
  // right 32 bits.
  const uint32_t multiple = symbol <= kLargestMultiple ? symbol : kLargestMultiple - symbol;
  const uint32_t difference = m_differences.Decode(decoder, multiple * sequence.step, ContextOfMultiple(symbol));
  sequence.time += SignExtended(difference);
  // Only the plain step ends a run of outliers. Other multiples leave the count as it is.
  if (symbol == 1) sequence.outliers = 0;
  if (symbol == 0 || symbol == kLargestMultiple || symbol == kSmallestMultiple) sequence.NoteOutlier(difference);
}

void TimeDecoder::StartSequence(ArithmeticDecoder& decoder) {
  // The upper half is predicted by the sequence in use, so it must be decoded before m_current
  // changes.
  const uint64_t high = m_differences.Decode(decoder, m_sequences[m_current].time >> 32, kNewSequenceContext);
  // Sequences are replaced in turn, starting after the newest, whichever one is in use.
  m_current = m_newest = (m_newest + 1) % m_sequences.size();
  m_sequences[m_current] = {.time = high << 32 | decoder.Raw(32)};
}

ColorBytes ColorDecoder::Decode(ArithmeticDecoder& decoder, const ColorBytes& previous) {
  constexpr unsigned kRed = 0, kGreen = 2, kBlue = 4, kNotGreyBit = 6;
  const uint32_t changes = decoder.Symbol(m_changes);
  ColorBytes color = previous;
  const auto decodeChange = [&](unsigned byte, int expectedChange) {
    if (HasBit(changes, byte)) {
      // The sum wraps to a byte after the clamp: 250 with an expected change of 10 is clamped to
      // 255, and symbol 3 then gives 2.
      color[byte] = std::clamp(previous[byte] + expectedChange, 0, 255) + decoder.Symbol(m_bytes[byte]);
    }
    return color[byte] - previous[byte];
  };
  // Both halves of red come before green and blue in the stream; the braces guarantee that they
  // are decoded from left to right.
  const std::array redChange{decodeChange(kRed, 0), decodeChange(kRed + 1, 0)};
  for (unsigned half = 0; half < 2; ++half) {
    if (HasBit(changes, kNotGreyBit)) {
      const int greenChange = decodeChange(kGreen + half, redChange[half]);
      decodeChange(kBlue + half, (redChange[half] + greenChange) / 2);
    } else {
      // A grey colour copies red, whatever the change bits of green and blue say.
      color[kGreen + half] = color[kBlue + half] = color[kRed + half];
    }
  }
  return color;
}

}  // namespace las
