// The fixtures are too short for a model to halve its counts, so long streams come from a plain encoder.

#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "las/ArithmeticDecoder.h"
#include "support/MemoryFile.h"

namespace {

// Keeps the low end of the interval as one big-endian number in m_bytes, whose last four bytes
// line up with the 32-bit m_length. That low end already identifies the encoded sequence, so
// Bytes() needs no closing step.
class Encoder {
 public:
  uint32_t Length() const { return m_length; }

  void Narrow(uint32_t low, uint32_t high) {
    // The sum runs from the last byte towards the first while anything is left to add, so a carry
    // can change bytes appended long before.
    uint64_t carry = low;
    for (size_t i = m_bytes.size(); carry != 0; carry >>= 8) {
      carry += m_bytes[--i];
      m_bytes[i] = carry;
    }
    // Below 2^24 the interval gains a zero byte and eight bits of length, so the callers' shifts
    // by 15 and 13 keep enough precision.
    for (m_length = high - low; m_length < 1 << 24; m_length <<= 8) m_bytes.push_back(0);
  }

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes = std::vector<uint8_t>(4);
  uint32_t m_length = UINT32_MAX;
};

Encoder EncodeSymbols(const std::vector<uint32_t>& symbols, uint32_t symbolCount) {
  Encoder encoder;
  std::vector<uint32_t> counts(symbolCount, 1), sums(symbolCount + 1);
  std::iota(sums.begin(), sums.end(), 0);
  uint32_t period = (symbolCount + 6) / 2, countdown = period;
  for (const uint32_t symbol : symbols) {
    const auto bound = [&](uint32_t s) {
      // With two fresh symbols the total is 2, so bound(1) takes 2^30 >> 16 = 16384 of 32768
      // parts. The last symbol ends at Length() instead and absorbs what rounding leaves.
      return ((1u << 31) / sums.back() * sums[s] >> 16) * (encoder.Length() >> 15);
    };
    encoder.Narrow(bound(symbol), symbol + 1 == symbolCount ? encoder.Length() : bound(symbol + 1));
    ++counts[symbol];
    if (--countdown > 0) continue;
    // The new total is the old one plus period, since sums stands still between updates. Halving
    // rounds up, so a count of 1 stays 1 and no symbol loses its share.
    if (sums.back() + period > 32768) {
      for (uint32_t& count : counts) count = (count + 1) / 2;
    }
    std::partial_sum(counts.begin(), counts.end(), sums.begin() + 1);
    countdown = period = std::min(8 * (symbolCount + 6), 5 * period / 4);
  }
  return encoder;
}

Encoder EncodeBits(const std::vector<uint32_t>& bits) {
  Encoder encoder;
  uint32_t zeros = 1, total = 2, zeroShare = 4096, period = 4, countdown = period;
  for (const uint32_t bit : bits) {
    const uint32_t split = zeroShare * (encoder.Length() >> 13);
    encoder.Narrow(bit ? split : 0, bit ? encoder.Length() : split);
    zeros += !bit;
    if (--countdown > 0) continue;
    total += period;
    if (total > 8192) {
      zeros = (zeros + 1) / 2;
      // Keeps total above zeros, so that ones retain a share.
      total = std::max((total + 1) / 2, zeros + 1);
    }
    // The share has 13 bits: after four zeros, 5 of 6 becomes 6826 of 8192.
    zeroShare = zeros * ((1u << 31) / total) >> 18;
    countdown = period = std::min(64u, 5 * period / 4);
  }
  return encoder;
}

// A long run of zeros, which squeezes all other symbols to the least share, then any symbol.
std::vector<uint32_t> SkewedThenUniform(uint32_t symbolCount) {
  std::vector<uint32_t> symbols(100000);
  std::minstd_rand random;
  for (int i = 0; i < 40000; ++i) symbols.push_back(random() % symbolCount);
  return symbols;
}

template <class Next>
void ExpectDecodes(const Encoder& encoder, const std::vector<uint32_t>& expected, Next next) {
  const io::InputFile file(MemoryFile(encoder.Bytes()).Path());
  las::ArithmeticDecoder decoder(las::ByteStream(file, 0, file.Size()));
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(next(decoder), expected[i]) << "at " << i;
  EXPECT_TRUE(decoder.Bytes().AtEnd());
}

TEST(ArithmeticDecoder, FollowsSymbolModelsThroughTheirHalvings) {
  for (const uint32_t symbolCount : {2, 33, 516}) {
    const auto symbols = SkewedThenUniform(symbolCount);
    las::SymbolModel model(symbolCount);
    ExpectDecodes(EncodeSymbols(symbols, symbolCount), symbols, [&](auto& decoder) { return decoder.Symbol(model); });
  }
}

TEST(ArithmeticDecoder, FollowsTheBitModelThroughItsHalvings) {
  const auto bits = SkewedThenUniform(2);
  las::BitModel model;
  ExpectDecodes(EncodeBits(bits), bits, [&](auto& decoder) { return decoder.Bit(model); });
}

}  // namespace
