// Chunks of the point formats 0 to 5, whose items take turns on one arithmetic stream.

#include <algorithm>
#include <cstdlib>

#include "io/LittleEndian.h"
#include "las/ChunkDecoder.h"
#include "las/Predictors.h"

namespace las {
namespace {

using io::Load;
using io::Store;

// Each is constructed from its block of the chunk's first record.
class ItemDecoder {
 public:
  virtual ~ItemDecoder() = default;
  // Reads this item's share of the next point, moves the remembered value on to that point and
  // writes it out. The block is only written, since predictions come from the remembered value.
  virtual void Decode(ArithmeticDecoder& decoder, uint8_t* block) = 0;
};

// Decodes a byte by a model that its previous value chooses.
class ByteSuccessor {
 public:
  uint8_t Decode(ArithmeticDecoder& decoder, uint8_t previous) { return decoder.Symbol(m_models[previous]); }

 private:
  SymbolModels m_models{kByteSymbols, kByteSymbols};
};

// Starts from three zeros, so the first value added does not move the median yet: {0, 0, 10} gives
// 0, and only a second 10 gives 10.
class MedianOfThree {
 public:
  int32_t Value() const {
    // Clamping the newest value between the two older ones yields the median without sorting: {5,
    // 9, 7} gives 7 and {5, 9, 2} gives 5.
    return std::clamp(m_values[2], std::min(m_values[0], m_values[1]), std::max(m_values[0], m_values[1]));
  }
  // Steps arrive as wrapped bit patterns. Without the cast to a signed type, a step of -1 would
  // rank as the largest value instead of below zero.
  void Add(uint32_t value) { m_values = {m_values[1], m_values[2], static_cast<int32_t>(value)}; }

 private:
  std::array<int32_t, 3> m_values{};
};

class Point10Version1 final : public ItemDecoder {
 public:
  explicit Point10Version1(const uint8_t* first) : m_point(Load<Point10>(first)) {}

  // The statements follow the order of the symbols in the stream, position first, and cannot be
  // rearranged. A field whose bit is clear consumes no symbol and keeps the value of the previous
  // point.
  void Decode(ArithmeticDecoder& decoder, uint8_t* block) override {
    const unsigned magnitude = DecodePosition(decoder);
    const uint32_t changes = decoder.Symbol(m_changes);
    Point10& point = m_point;
    if (HasBit(changes, kIntensity)) point.intensity = m_intensity.Decode(decoder, point.intensity);
    if (HasBit(changes, kReturns)) point.returns = m_returns.Decode(decoder, point.returns);
    if (HasBit(changes, kClass)) point.classification = m_class.Decode(decoder, point.classification);
    // Small corrections to the position, below 3 on average, select the second of the two
    // contexts. This is why the magnitude is handed over from DecodePosition.
    if (HasBit(changes, kScanAngle)) point.scanAngle = m_scanAngle.Decode(decoder, point.scanAngle, magnitude < 3);
    if (HasBit(changes, kUserData)) point.userData = m_userData.Decode(decoder, point.userData);
    if (HasBit(changes, kSourceId)) point.sourceId = m_sourceId.Decode(decoder, point.sourceId);
    Store(block, point);
  }

 private:
  // Bit numbers in the symbol of changes, whose six bits make the 64 symbols of m_changes. Symbol
  // 33 sets bits 0 and 5, so it changes the source and the intensity. Point10Version2 swaps the
  // two highest bits.
  enum ChangeBit { kSourceId, kUserData, kScanAngle, kClass, kReturns, kIntensity };
  static constexpr unsigned kLastContext = 19;

  // Returns the mean magnitude of the corrections to x and y.
  unsigned DecodePosition(ArithmeticDecoder& decoder) {
    const uint32_t stepX = m_x.Decode(decoder, m_stepsX.Value());
    // The correction just made to x chooses the context for y, so x has to be decoded first. The
    // cap keeps the index within the 20 contexts of m_y.
    const uint32_t stepY = m_y.Decode(decoder, m_stepsY.Value(), std::min(m_x.Magnitude(), kLastContext));
    const unsigned magnitude = (m_x.Magnitude() + m_y.Magnitude()) / 2;
    m_stepsX.Add(stepX);
    m_stepsY.Add(stepY);
    // The unsigned sum wraps, which is how a negative step works: 0xFFFFFFFB lowers the coordinate
    // by 5.
    m_point.x += stepX;
    m_point.y += stepY;
    // Height has no median of steps; the previous z itself is the prediction. Magnitudes of 5 and
    // 8 give context 6, as the mean is rounded down.
    m_point.z = m_z.Decode(decoder, m_point.z, std::min(magnitude, kLastContext));
    return magnitude;
  }

  Point10 m_point;
  MedianOfThree m_stepsX, m_stepsY;
  Corrector m_x{32}, m_y{32, kLastContext + 1}, m_z{32, kLastContext + 1};
  SymbolModel m_changes{64};
  Corrector m_intensity{16}, m_scanAngle{8, 2}, m_sourceId{16};
  ByteSuccessor m_returns, m_class, m_userData;
};

class Point10Version2 final : public ItemDecoder {
 public:
  explicit Point10Version2(const uint8_t* first) : m_point(Load<Point10>(first)) {}

  void Decode(ArithmeticDecoder& decoder, uint8_t* block) override {
    const uint32_t changes = decoder.Symbol(m_changes);
    // The returns come before everything else, because the return number and count select the
    // models and predictions for the rest of the point.
    if (HasBit(changes, kReturns)) m_point.returns = m_returns.Decode(decoder, m_point.returns);
    const unsigned number = m_point.ReturnNumber(), count = m_point.ReturnCount();
    // Both indexes are masked to three bits by their accessors, so they cannot leave the table. A
    // returns byte of 0x11 means return 1 of 2 and gives slot 1; return 2 of 3 gives slot 4.
    const unsigned slot = kSlots[count][number];
    DecodeAttributes(decoder, changes, slot);

    const auto step = m_coordinates.DecodeStep(decoder, slot, count == 1);
    m_point.x += step.x;
    m_point.y += step.y;
    // The unsigned difference wraps when the number exceeds the count, and the cast restores its
    // sign: 1 - 3 becomes -2, hence level 2. Levels lie between 0, for the last return, and 7.
    m_point.z = m_coordinates.DecodeHeight(decoder, std::abs(static_cast<int>(count - number)), count == 1);
    Store(block, m_point);
  }

 private:
  enum ChangeBit { kSourceId, kUserData, kScanAngle, kClass, kIntensity, kReturns };

  // Which predictions serve a point, by its number of returns and its return number.
  static constexpr uint8_t kSlots[8][8] = {{15, 14, 13, 12, 11, 10, 9, 8},  {14, 0, 1, 3, 6, 10, 10, 9},
                                           {13, 1, 2, 4, 7, 11, 11, 10},    {12, 3, 4, 5, 8, 12, 12, 11},
                                           {11, 6, 7, 8, 9, 13, 13, 12},    {10, 10, 11, 12, 13, 14, 14, 13},
                                           {9, 10, 11, 12, 13, 14, 15, 14}, {8, 9, 10, 11, 12, 13, 14, 15}};

  void DecodeAttributes(ArithmeticDecoder& decoder, uint32_t changes, unsigned slot) {
    Point10& point = m_point;
    // Refers to the intensity last seen in this slot, which may belong to a much earlier point. It
    // starts at 0, not at the intensity of the first record.
    uint16_t& intensity = m_intensities[slot];
    // Slots 3 to 15 share the last of the four contexts.
    if (HasBit(changes, kIntensity)) intensity = m_intensity.Decode(decoder, intensity, std::min(slot, 3u));
    // Assigned even when the bit is clear: unchanged means the same as the last point of this
    // slot, not the same as the previous point.
    point.intensity = intensity;
    if (HasBit(changes, kClass)) point.classification = m_class.Decode(decoder, point.classification);
    // The symbol is a difference modulo 256, so 250 plus 10 becomes 4. Its model depends on the
    // scan direction, a bit of the returns decoded before.
    if (HasBit(changes, kScanAngle)) point.scanAngle += decoder.Symbol(m_scanAngle[point.ScanDirection()]);
    if (HasBit(changes, kUserData)) point.userData = m_userData.Decode(decoder, point.userData);
    if (HasBit(changes, kSourceId)) point.sourceId = m_sourceId.Decode(decoder, point.sourceId);
  }

  Point10 m_point;
  // Heights are predicted from 0 at first, so the z of the first record does not help the first
  // point of a level.
  CoordinateDecoder m_coordinates{0};
  std::array<uint16_t, 16> m_intensities{};
  SymbolModel m_changes{64};
  SymbolModels m_scanAngle{2, kByteSymbols};
  Corrector m_intensity{16, 4}, m_sourceId{16};
  ByteSuccessor m_returns, m_class, m_userData;
};

class TimeVersion1 final : public ItemDecoder {
 public:
  explicit TimeVersion1(const uint8_t* first) : m_sequence{.time = Load<uint64_t>(first)} {}

  void Decode(ArithmeticDecoder& decoder, uint8_t* block) override {
    // A step of 0 stands for having none. It chooses the smaller model, also when an outlier with
    // a difference of 0 has just replaced the step.
    if (m_sequence.step == 0) {
      DecodeWithoutStep(decoder);
    } else {
      DecodeWithStep(decoder);
    }
    Store(block, m_sequence.time);
  }

 private:
  enum : uint32_t { kSameTime, kFirstStep, kFirstJump, kSymbolsWithoutStep };
  // Symbols 0 to 509 are multiples of the step; the two after them leave the step alone.
  enum : uint32_t { kLargestMultiple = 509, kJump, kUnchanged, kSymbolsWithStep };

  // Yields 1 for the step itself, 2 for multiple 0, 3 for 2 to 9, 4 for 10 to 49 and 5 from 50 on.
  static size_t ContextOfMultiple(uint32_t multiple) {
    if (multiple < 2) return 2 - multiple;
    return multiple < 10 ? 3 : multiple < 50 ? 4 : 5;
  }

  void DecodeWithoutStep(ArithmeticDecoder& decoder) {
    const uint32_t symbol = decoder.Symbol(m_withoutStep);
    // A jump stores the whole time and still leaves the sequence without a step. kSameTime passes
    // both tests and changes nothing.
    if (symbol == kFirstJump) m_sequence.time = decoder.Raw64();
    if (symbol != kFirstStep) return;
    m_sequence.step = m_differences.Decode(decoder, 0);
    // The step is 32 bits wide and the time 64, so its sign must be extended: 0xFFFFFFFE has to
    // subtract 2, not add about four billion.
    m_sequence.time += SignExtended(m_sequence.step);
  }

  void DecodeWithStep(ArithmeticDecoder& decoder) {
    const uint32_t symbol = decoder.Symbol(m_withStep);
    if (symbol == kJump) m_sequence.time = decoder.Raw64();
    if (symbol > kLargestMultiple) return;
    // Multiple 0 predicts a quarter of the step. The division is signed, so a step of -8 predicts
    // -2. Symbol 3 with a step of 1000 predicts 3000.
    const uint32_t prediction = symbol == 0 ? static_cast<int32_t>(m_sequence.step) / 4 : symbol * m_sequence.step;
    const uint32_t difference = m_differences.Decode(decoder, prediction, ContextOfMultiple(symbol));
    m_sequence.time += SignExtended(difference);
    // The step follows the actual difference, say from 1000 to 1002, and the outlier count falls
    // back to 0 because the initializer omits it. TimeDecoder clears only the count here.
    if (symbol == 1) m_sequence = {.time = m_sequence.time, .step = difference};
    if (symbol == 0 || symbol == kLargestMultiple) m_sequence.NoteOutlier(difference);
  }

  TimeSequence m_sequence;
  SymbolModel m_withoutStep{kSymbolsWithoutStep}, m_withStep{kSymbolsWithStep};
  Corrector m_differences{32, 6};
};

class TimeVersion2 final : public ItemDecoder {
 public:
  explicit TimeVersion2(const uint8_t* first) : m_times(Load<uint64_t>(first), TimeDecoder::Repeats::kCoded) {}

  void Decode(ArithmeticDecoder& decoder, uint8_t* block) override { Store(block, m_times.Decode(decoder)); }

 private:
  TimeDecoder m_times;
};

class ColorVersion1 final : public ItemDecoder {
 public:
  explicit ColorVersion1(const uint8_t* first) : m_color(Load<ColorBytes>(first)) {}

  void Decode(ArithmeticDecoder& decoder, uint8_t* block) override {
    const uint32_t changes = decoder.Symbol(m_changes);
    for (unsigned byte = 0; byte < m_color.size(); ++byte) {
      // A byte is predicted by the same byte of the previous colour, with a context of its own. A
      // mask of 3 changes just the two bytes of red.
      if (HasBit(changes, byte)) m_color[byte] = m_bytes.Decode(decoder, m_color[byte], byte);
    }
    Store(block, m_color);
  }

 private:
  ColorBytes m_color;
  SymbolModel m_changes{64};
  Corrector m_bytes{8, sizeof(ColorBytes)};
};

class ColorVersion2 final : public ItemDecoder {
 public:
  explicit ColorVersion2(const uint8_t* first) : m_color(Load<ColorBytes>(first)) {}

  void Decode(ArithmeticDecoder& decoder, uint8_t* block) override {
    // The previous colour is kept here and passed in, because ColorDecoder itself remembers only
    // its models.
    m_color = m_colors.Decode(decoder, m_color);
    Store(block, m_color);
  }

 private:
  ColorBytes m_color;
  ColorDecoder m_colors;
};

class BytesVersion1 final : public ItemDecoder {
 public:
  BytesVersion1(const uint8_t* first, size_t size) : m_bytes(first, first + size), m_corrector(8, size) {}

  void Decode(ArithmeticDecoder& decoder, uint8_t* block) override {
    // The byte's position is its context, so the corrector is built with as many contexts as the
    // item has bytes.
    for (size_t i = 0; i < m_bytes.size(); ++i) block[i] = m_bytes[i] = m_corrector.Decode(decoder, m_bytes[i], i);
  }

 private:
  std::vector<uint8_t> m_bytes;
  Corrector m_corrector;
};

class BytesVersion2 final : public ItemDecoder {
 public:
  BytesVersion2(const uint8_t* first, size_t size) : m_bytes(first, first + size), m_models(size, kByteSymbols) {}

  void Decode(ArithmeticDecoder& decoder, uint8_t* block) override {
    // The sum is cut to a byte, so 200 plus 100 becomes 44.
    for (size_t i = 0; i < m_bytes.size(); ++i) block[i] = m_bytes[i] += decoder.Symbol(m_models[i]);
  }

 private:
  std::vector<uint8_t> m_bytes;
  SymbolModels m_models;
};

class WavePacketVersion1 final : public ItemDecoder {
 public:
  explicit WavePacketVersion1(const uint8_t* first) : m_packet(Load<WavePacket>(first)) {}

  void Decode(ArithmeticDecoder& decoder, uint8_t* block) override {
    m_packet.descriptor = decoder.Symbol(m_descriptor);
    // Has to precede the decoding of the size: an adjacent packet starts where the previous one
    // ended, and until the next line m_packet still holds the previous size.
    m_packet.offset = DecodeOffset(decoder);
    m_packet.size = m_size.Decode(decoder, m_packet.size);
    m_packet.location = m_location.Decode(decoder, m_packet.location);
    m_packet.directionX = m_direction.Decode(decoder, m_packet.directionX, 0);
    m_packet.directionY = m_direction.Decode(decoder, m_packet.directionY, 1);
    m_packet.directionZ = m_direction.Decode(decoder, m_packet.directionZ, 2);
    Store(block, m_packet);
  }

 private:
  enum OffsetKind : uint32_t { kSame, kAdjacent, kNear, kFar, kOffsetKindCount };

  uint64_t DecodeOffset(ArithmeticDecoder& decoder) {
    // The kind of the previous offset chooses the model for this one, so the kind is kept between
    // points.
    m_offsetKind = decoder.Symbol(m_offsetKinds[m_offsetKind]);
    if (m_offsetKind == kSame) return m_packet.offset;
    // With a previous offset of 1000 and a size of 256, the packet starts at 1256.
    if (m_offsetKind == kAdjacent) return m_packet.offset + m_packet.size;
    if (m_offsetKind == kFar) return decoder.Raw64();
    // Predicted by the last near step. The other kinds return before this and leave that step as
    // it was.
    m_offsetStep = m_offset.Decode(decoder, m_offsetStep);
    return m_packet.offset + SignExtended(m_offsetStep);
  }

  WavePacket m_packet;
  uint32_t m_offsetKind = kSame;
  uint32_t m_offsetStep = 0;
  SymbolModel m_descriptor{kByteSymbols};
  SymbolModels m_offsetKinds{kOffsetKindCount, kOffsetKindCount};
  Corrector m_offset{32}, m_size{32}, m_location{32}, m_direction{32, 3};
};

template <class Version1, class Version2, class... Arguments>
std::unique_ptr<ItemDecoder> MakeVersion(const Item& item, Arguments... arguments) {
  if (item.version == 1) return std::make_unique<Version1>(arguments...);
  // Serves every version other than 1.
  return std::make_unique<Version2>(arguments...);
}

std::unique_ptr<ItemDecoder> MakeItemDecoder(const Item& item, const uint8_t* first) {
  switch (item.type) {
    case ItemType::kPoint10: return MakeVersion<Point10Version1, Point10Version2>(item, first);
    case ItemType::kTime: return MakeVersion<TimeVersion1, TimeVersion2>(item, first);
    case ItemType::kColor: return MakeVersion<ColorVersion1, ColorVersion2>(item, first);
    case ItemType::kWavePacket: return std::make_unique<WavePacketVersion1>(first);
    // Items of any other type are treated as plain bytes, as many as the item says.
    default: return MakeVersion<BytesVersion1, BytesVersion2>(item, first, item.size);
  }
}

class PointwiseChunk final : public ChunkDecoder {
 public:
  PointwiseChunk(ByteStream bytes, std::span<const Item> items, const uint8_t* firstRecord)
      : m_decoder(std::move(bytes)) {
    // Keeps the order of the item list, which has to be the order in which the items' symbols
    // alternate in the stream.
    for (const Item& item : items) m_items.push_back({item.offset, MakeItemDecoder(item, firstRecord + item.offset)});
  }

  void Decode(uint8_t* record) override {
    // Nothing in the stream marks where an item ends, so leaving one out would make all later
    // symbols wrong, for the other items too.
    for (const PlacedItem& item : m_items) item.decoder->Decode(m_decoder, record + item.offset);
  }

  uint64_t Finish() const override { return m_decoder.Bytes().Position(); }

 private:
  struct PlacedItem {
    size_t offset;
    std::unique_ptr<ItemDecoder> decoder;
  };

  ArithmeticDecoder m_decoder;
  std::vector<PlacedItem> m_items;
};

}  // namespace

std::unique_ptr<ChunkDecoder> OpenPointwiseChunk(const io::InputFile& file, const ChunkExtent& body,
                                                 std::span<const Item> items, const uint8_t* firstRecord) {
  return std::make_unique<PointwiseChunk>(ByteStream(file, body.begin, body.end), items, firstRecord);
}

}  // namespace las
