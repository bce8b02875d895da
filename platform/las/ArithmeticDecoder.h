#pragma once

#include <cstdint>
#include <vector>

#include "las/ByteStream.h"

namespace las {

// The adapting probability of a zero bit.
class BitModel {
  friend class ArithmeticDecoder;
  static constexpr unsigned kPrecision = 13;

  void Adapt();

  uint32_t m_zeros = 1;
  uint32_t m_total = 2;
  uint32_t m_zeroShare = 1 << (kPrecision - 1);
  uint32_t m_period = 4;
  uint32_t m_countdown = 4;
};

// The adapting probabilities of the symbols 0 to symbolCount - 1. It is cheap until it is first used, which most
// models of a family never are.
class SymbolModel {
 public:
  explicit SymbolModel(uint32_t symbolCount) : m_symbolCount(symbolCount) {}

 private:
  friend class ArithmeticDecoder;
  static constexpr unsigned kPrecision = 15;

  void Start();
  void Adapt();
  void ComputeBounds();

  // Symbol s owns the shares from its bound up to the next one, of 2^kPrecision shares in all.
  uint16_t* Bounds() { return m_tables.data(); }
  uint16_t* Counts() { return Bounds() + m_symbolCount + 1; }
  // For the top bits of a share, the first symbol that can own it.
  uint16_t* Candidates() { return Counts() + m_symbolCount; }

  std::vector<uint16_t> m_tables;
  uint32_t m_symbolCount;
  uint32_t m_candidateShift = 0;
  uint32_t m_total = 0;
  uint32_t m_period = 0;
  uint32_t m_countdown = 0;
};

// Models of one kind, of which a context chooses one.
class SymbolModels {
 public:
  SymbolModels(size_t contextCount, uint32_t symbolCount) : m_models(contextCount, SymbolModel(symbolCount)) {}
  SymbolModel& operator[](size_t context) { return m_models[context]; }

 private:
  std::vector<SymbolModel> m_models;
};

inline constexpr uint32_t kByteSymbols = 256;

// Decodes one arithmetic stream. Whatever the bytes are, every result lies in its stated range.
class ArithmeticDecoder {
 public:
  explicit ArithmeticDecoder(ByteStream bytes);

  uint32_t Bit(BitModel& model);
  uint32_t Symbol(SymbolModel& model);
  // Up to 32 equally likely bits.
  uint32_t Raw(unsigned bitCount);
  uint64_t Raw64();

  const ByteStream& Bytes() const { return m_bytes; }

 private:
  void Refill() {
    constexpr uint32_t kMinLength = 1 << 24;
    for (; m_length < kMinLength; m_length <<= 8) m_value = (m_value << 8) | m_bytes.Next();
  }

  uint32_t m_value = 0;  // Always below m_length.
  uint32_t m_length = UINT32_MAX;
  ByteStream m_bytes;
};

// Decodes integers of 8, 16 or 32 bits as corrections to a prediction.
class Corrector {
 public:
  explicit Corrector(unsigned width, size_t contextCount = 1);

  // The caller narrows the result to the width.
  uint32_t Decode(ArithmeticDecoder& decoder, uint32_t prediction, size_t context = 0);
  // The number of bits in the latest correction.
  unsigned Magnitude() const { return m_magnitude; }

 private:
  uint32_t DecodeCorrection(ArithmeticDecoder& decoder);

  SymbolModels m_magnitudes;
  BitModel m_smallest;
  std::vector<SymbolModel> m_highBits;  // For the magnitudes from 1 up.
  unsigned m_magnitude = 0;
};

}  // namespace las
