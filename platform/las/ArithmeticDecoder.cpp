/*
 * Turns bytes into bits, symbols and integers by arithmetic decoding: m_value is a position in an
 * interval of m_length, each decoding step narrows the interval to the part that holds it, and
 * Refill widens both with new bytes. Models count what was decoded and recompute their shares when
 * a period ends, so calls must follow the encoder's order and use of models.
 */
#include "las/ArithmeticDecoder.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace las {
namespace {

constexpr unsigned kScaleBits = 31;
constexpr uint32_t kScale = 1u << kScaleBits;
constexpr unsigned kModelledBits = 8;

uint32_t LongerPeriod(uint32_t period, uint32_t limit) { return std::min(limit, (5 * period) >> 2); }

// Rounds up, so that a count of 1 stays 1 and nothing loses its share altogether.
uint32_t Halved(uint32_t count) { return (count + 1) >> 1; }

}  // namespace

void BitModel::Adapt() {
  constexpr uint32_t kMaxPeriod = 64;
  m_total += m_period;
  if (m_total > 1u << kPrecision) {
    m_total = Halved(m_total);
    m_zeros = Halved(m_zeros);
    // Rounding can make the two equal, as with 8193 and 8194, which both halve to 4097; a one bit
    // would then have no share.
    if (m_zeros == m_total) ++m_total;
  }
  m_zeroShare = (m_zeros * (kScale / m_total)) >> (kScaleBits - kPrecision);
  m_countdown = m_period = LongerPeriod(m_period, kMaxPeriod);
}

void SymbolModel::Start() {
  constexpr uint32_t kMinCandidates = 64;
  const uint32_t candidateCount = std::max(kMinCandidates, std::bit_floor(m_symbolCount));
  // 256 symbols give 256 candidates and a shift of 7, so each candidate covers 128 of the 32768
  // shares.
  m_candidateShift = kPrecision - std::countr_zero(candidateCount);
  m_tables.resize(2 * m_symbolCount + 1 + candidateCount);
  std::fill_n(Counts(), m_symbolCount, 1);
  m_total = m_symbolCount;
  m_countdown = m_period = (m_symbolCount + 6) >> 1;
  ComputeBounds();
}

void SymbolModel::Adapt() {
  m_total += m_period;
  if (m_total > 1u << kPrecision) {
    m_total = 0;
    // Summed afresh, as rounding each count up can make the total more than half.
    for (uint16_t& count : std::span(Counts(), m_symbolCount)) m_total += count = Halved(count);
  }
  ComputeBounds();
  m_countdown = m_period = LongerPeriod(m_period, 8 * (m_symbolCount + 6));
}

void SymbolModel::ComputeBounds() {
  uint16_t* const bounds = Bounds();
  const uint16_t* const counts = Counts();
  uint16_t* const candidates = Candidates();
  const uint32_t scale = kScale / m_total;
  uint32_t sum = 0;
  uint32_t slot = 0;
  for (uint32_t symbol = 0; symbol < m_symbolCount; ++symbol) {
    sum += counts[symbol];
    // The last bound is set outright, since the rounded-down scale could leave the top shares
    // without a symbol.
    const uint32_t end = symbol + 1 < m_symbolCount ? (scale * sum) >> (kScaleBits - kPrecision) : 1u << kPrecision;
    bounds[symbol + 1] = end;
    while (slot << m_candidateShift < end) candidates[slot++] = symbol;
  }
}

ArithmeticDecoder::ArithmeticDecoder(ByteStream bytes) : m_bytes(std::move(bytes)) {
  for (size_t i = 0; i < sizeof m_value; ++i) m_value = (m_value << 8) | m_bytes.Next();
  if (m_value >= m_length) m_bytes.FailAsDamaged();
}

uint32_t ArithmeticDecoder::Bit(BitModel& model) {
  const uint32_t split = model.m_zeroShare * (m_length >> BitModel::kPrecision);
  const bool bit = m_value >= split;
  if (bit) {
    m_value -= split;
    m_length -= split;
  } else {
    m_length = split;
    ++model.m_zeros;
  }
  Refill();
  if (--model.m_countdown == 0) model.Adapt();
  return bit;
}

uint32_t ArithmeticDecoder::Symbol(SymbolModel& model) {
  constexpr uint32_t kLastShare = (1u << SymbolModel::kPrecision) - 1;
  if (model.m_tables.empty()) [[unlikely]] {
    model.Start();
  }
  const uint16_t* const bounds = model.Bounds();
  const uint32_t unit = m_length >> SymbolModel::kPrecision;
  // The shift dropped the remainder of m_length, so a value near its end can give 32768; it goes
  // to the last symbol, whose part runs up to m_length.
  const uint32_t share = std::min(m_value / unit, kLastShare);
  uint32_t symbol = model.Candidates()[share >> model.m_candidateShift];
  while (bounds[symbol + 1] <= share) ++symbol;

  const uint32_t low = bounds[symbol] * unit;
  const uint32_t high = symbol + 1 < model.m_symbolCount ? bounds[symbol + 1] * unit : m_length;
  m_value -= low;
  m_length = high - low;
  Refill();
  ++model.Counts()[symbol];
  if (--model.m_countdown == 0) model.Adapt();
  return symbol;
}

uint32_t ArithmeticDecoder::Raw(unsigned bitCount) {
  constexpr unsigned kMaxBitsAtOnce = 19, kLowBits = 16;
  // After a refill m_length is at least 2^24, so a shift by 19 leaves at least 32, while one by 32
  // would leave 0 to divide by.
  if (bitCount > kMaxBitsAtOnce) {
    const uint32_t low = Raw(kLowBits);
    return Raw(bitCount - kLowBits) << kLowBits | low;
  }
  m_length >>= bitCount;
  const uint32_t bits = m_value / m_length;
  if (bits >> bitCount) m_bytes.FailAsDamaged();
  m_value -= bits * m_length;
  Refill();
  return bits;
}

uint64_t ArithmeticDecoder::Raw64() {
  const uint32_t low = Raw(32);
  return uint64_t{Raw(32)} << 32 | low;
}

Corrector::Corrector(unsigned width, size_t contextCount) : m_magnitudes(contextCount, width + 1) {
  m_highBits.reserve(width);
  for (unsigned magnitude = 1; magnitude <= width; ++magnitude) {
    m_highBits.emplace_back(1u << std::min(magnitude, kModelledBits));
  }
}

uint32_t Corrector::Decode(ArithmeticDecoder& decoder, uint32_t prediction, size_t context) {
  m_magnitude = decoder.Symbol(m_magnitudes[context]);
  return prediction + DecodeCorrection(decoder);
}

// A magnitude k from 1 to 31 covers the corrections 1 - 2^k to -2^(k-1) and 2^(k-1) + 1 to 2^k:
// for 3, -7 to -4 and 5 to 8.
uint32_t Corrector::DecodeCorrection(ArithmeticDecoder& decoder) {
  if (m_magnitude == 0) return decoder.Bit(m_smallest);
  if (m_magnitude == 32) return 1u << 31;
  uint32_t code = decoder.Symbol(m_highBits[m_magnitude - 1]);
  if (m_magnitude > kModelledBits) {
    // Magnitude 11 takes 3 raw bits: the symbol 200 and then the bits 5 make the code 1605, thus
    // the correction 1606.
    const unsigned rawBits = m_magnitude - kModelledBits;
    code = code << rawBits | decoder.Raw(rawBits);
  }
  // The lower half of the codes stands for negative corrections. Signs are random, so a branch would be slow.
  const uint32_t negative = (code >> (m_magnitude - 1)) ^ 1;
  return code + 1 - (negative << m_magnitude);
}

}  // namespace las
