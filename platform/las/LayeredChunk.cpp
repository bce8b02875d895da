// Chunks of the point formats 6 and 7. Each group of fields has an arithmetic stream of its own, a layer, and each
// scanner channel has its own models and previous values.

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "io/LittleEndian.h"
#include "las/ChunkDecoder.h"
#include "las/Predictors.h"

namespace las {
namespace {

using io::Load;
using io::Store;

// Empty when the layer's fields are the same throughout the chunk.
using Layer = std::optional<ArithmeticDecoder>;

constexpr unsigned kChannelCount = 4;

// The values index the chunk's list of layers, so they must keep the order in which the layers are
// stored.
enum PointLayer : size_t {
  kBaseLayer,
  kHeightLayer,
  kClassLayer,
  kFlagsLayer,
  kIntensityLayer,
  kScanAngleLayer,
  kUserDataLayer,
  kSourceIdLayer,
  kTimeLayer,
  kPointLayerCount
};

// The lowest two bits of a point's changes tell how its return number changed.
enum ChangeBit { kReturnCountBit = 2, kScanAngleBit, kTimeBit, kSourceIdBit, kChannelBit };
enum ReturnChange : uint32_t { kSameReturn, kNextReturn, kPreviousReturn, kOtherReturn };

// Which predictions serve a point, by its number of returns and its return number.
unsigned SlotOf(const Point14& point) {
  // Each digit is a slot from 0 to 5. Return 2 of 3 takes the digit at index 2 of the fourth
  // string, which is 4.
  static constexpr const char* kSlots[] = {
      "0123453445555555", "1013333333333333", "2124444444433333", "3345444444444444",
      "4344544444444444", "5344454444444444", "3344445444444444", "4344444544444444",
      "4344444454444444", "5344444445444444", "5344444444544444", "5334444444455444",
      "5334444444455544", "5334444444445554", "5334444444444555", "5334444444444455"};
  return kSlots[point.returnCount][point.returnNumber] - '0';
}

bool IsFirstReturn(const Point14& point) { return point.returnNumber == 1; }
// A return number above the number of returns also counts as last.
bool IsLastReturn(const Point14& point) { return point.returnNumber >= point.returnCount; }

// The points of one scanner channel.
class PointChannel {
 public:
  // `start` is the chunk's first point or, for a channel opened later, the latest point of the
  // channel just left. Hence the channel number is passed separately and overwrites the copied
  // one.
  PointChannel(const Point14& start, unsigned channel)
      : m_point(start), m_coordinates(start.z), m_times(start.time, TimeDecoder::Repeats::kOmitted) {
    m_point.channel = channel;
    m_intensities.fill(uint16_t{start.intensity});
  }

  const Point14& Latest() const { return m_point; }

  uint32_t DecodeChanges(ArithmeticDecoder& base) {
    // The three conditions form an index from 0 to 7. After a single return whose time had changed
    // it is 1 + 2 + 4 = 7.
    return base.Symbol(m_changes[IsFirstReturn(m_point) + 2 * IsLastReturn(m_point) + 4 * m_timeChanged]);
  }

  unsigned DecodeOtherChannel(ArithmeticDecoder& base) {
    // Three symbols are enough because the channel never switches to itself: from channel 2,
    // symbol 1 leads to (2 + 1 + 1) % 4 = 0.
    return (m_point.channel + 1 + base.Symbol(m_channelStep)) % kChannelCount;
  }

  void DecodePoint(std::span<Layer> layers, uint32_t changes) {
    // This has to be set first, since the steps below choose models by it, as does DecodeChanges
    // for this channel's next use. The returns come before the position because both read the base
    // layer and the position's models depend on the new returns.
    m_timeChanged = HasBit(changes, kTimeBit);
    DecodeReturns(*layers[kBaseLayer], changes);
    DecodePosition(layers);
    DecodeRegularFields(layers);
    DecodeChangedFields(layers, changes);
  }

 private:
  void DecodeReturns(ArithmeticDecoder& base, uint32_t changes) {
    if (HasBit(changes, kReturnCountBit)) m_point.returnCount = base.Symbol(m_returnCount[m_point.returnCount]);
    const unsigned number = m_point.returnNumber;
    switch (changes & kOtherReturn) {
      case kNextReturn: m_point.returnNumber = number + 1; break;
      case kPreviousReturn: m_point.returnNumber = number - 1; break;
      case kOtherReturn:
        m_point.returnNumber =
            m_timeChanged ? base.Symbol(m_returnNumber[number]) : number + 2 + base.Symbol(m_returnStep);
    }
  }

  void DecodePosition(std::span<Layer> layers) {
    const bool single = m_point.returnCount == 1;
    // Slot and time change together select the model: return 2 of 3 with a new time gives 2 * 4 +
    // 1 = 9.
    const auto step = m_coordinates.DecodeStep(*layers[kBaseLayer], 2 * SlotOf(m_point) + m_timeChanged, single);
    m_point.x += step.x;
    m_point.y += step.y;
    if (Layer& layer = layers[kHeightLayer]) {
      // The distance from the last return, limited to 7: return 2 of 5 gives 3, return 1 of 10
      // gives 7. A return number above the count is possible, hence the absolute value.
      const unsigned level = std::min(std::abs(m_point.returnCount - m_point.returnNumber), 7);
      m_point.z = m_coordinates.DecodeHeight(*layer, level, single);
    }
  }

  // These fields are decoded for every point whose layer is present, whatever its change bits say.
  // Without a layer they keep the channel's previous value.
  void DecodeRegularFields(std::span<Layer> layers) {
    const bool first = IsFirstReturn(m_point), last = IsLastReturn(m_point);
    if (Layer& layer = layers[kClassLayer]) {
      // Only the low five bits of the previous class count, so classes 2 and 34 share models. For
      // a point that is the only return, both give 2 * 2 + 1 = 5.
      m_point.classification = layer->Symbol(m_class[2 * (m_point.classification % 32) + (first && last)]);
    }
    if (Layer& layer = layers[kFlagsLayer]) {
      // One symbol holds both sets of flags, the class flags in the low four bits: 37 stands for
      // scan flags 2 and class flags 5.
      const uint32_t flags = layer->Symbol(m_flags[m_point.scanFlags << 4 | m_point.classFlags]);
      m_point.scanFlags = flags >> 4;
      m_point.classFlags = flags;
    }
    if (Layer& layer = layers[kIntensityLayer]) {
      const unsigned context = 2 * first + last;
      // Four kinds of return, each with and without a time change, have their own previous
      // intensity. A last return of several with unchanged time has context 1 and uses entry 2.
      // The new value replaces the entry as well as the point's intensity.
      uint16_t& intensity = m_intensities[2 * context + m_timeChanged];
      m_point.intensity = intensity = m_intensity.Decode(*layer, intensity, context);
    }
    if (Layer& layer = layers[kUserDataLayer]) m_point.userData = layer->Symbol(m_userData[m_point.userData / 4]);
  }

  // A field is read only if its layer exists and its bit is set; otherwise the channel's last
  // value stands. A time change still affects the choice of models when the time layer is empty.
  void DecodeChangedFields(std::span<Layer> layers, uint32_t changes) {
    if (Layer& layer = layers[kScanAngleLayer]; layer && HasBit(changes, kScanAngleBit)) {
      m_point.scanAngle = m_scanAngle.Decode(*layer, m_point.scanAngle, m_timeChanged);
    }
    if (Layer& layer = layers[kSourceIdLayer]; layer && HasBit(changes, kSourceIdBit)) {
      m_point.sourceId = m_sourceId.Decode(*layer, m_point.sourceId);
    }
    if (Layer& layer = layers[kTimeLayer]; layer && m_timeChanged) m_point.time = m_times.Decode(*layer);
  }

  Point14 m_point;
  bool m_timeChanged = false;
  CoordinateDecoder m_coordinates;
  TimeDecoder m_times;
  std::array<uint16_t, 8> m_intensities;
  SymbolModel m_channelStep{kChannelCount - 1}, m_returnStep{13};
  // Each set needs a model for every index computed above. The highest for the class, for example,
  // is 2 * 31 + 1 = 63, hence 64 models.
  SymbolModels m_changes{8, 128}, m_returnCount{16, 16}, m_returnNumber{16, 16};
  SymbolModels m_class{64, kByteSymbols}, m_flags{64, 64}, m_userData{64, kByteSymbols};
  Corrector m_intensity{16, 4}, m_scanAngle{16, 2}, m_sourceId{16};
};

// Passes the point's channel on to the colour and the extra bytes, whose own layers do not contain
// it.
struct ChannelChoice {
  unsigned channel;
  bool switched;
};

class PointItem {
 public:
  explicit PointItem(const Point14& first) : m_current(first.channel) {
    m_channels[m_current].emplace(first, m_current);
  }

  unsigned Channel() const { return m_current; }

  ChannelChoice Decode(std::span<Layer> layers, uint8_t* block) {
    // The changes are read with the models of the channel used last but applied to the chosen
    // channel. Opening another channel leaves this reference valid, because the channels sit in a
    // fixed array.
    PointChannel& previous = *m_channels[m_current];
    const uint32_t changes = previous.DecodeChanges(*layers[kBaseLayer]);
    const bool switched = HasBit(changes, kChannelBit);
    if (switched) m_current = previous.DecodeOtherChannel(*layers[kBaseLayer]);
    std::optional<PointChannel>& channel = m_channels[m_current];
    if (!channel) channel.emplace(previous.Latest(), m_current);
    channel->DecodePoint(layers, changes);
    Store(block, channel->Latest());
    return {m_current, switched};
  }

 private:
  std::array<std::optional<PointChannel>, kChannelCount> m_channels;
  unsigned m_current;
};

class ColorModels {
 public:
  // The size is accepted only so that FollowingItem can construct both kinds of models in the same
  // way.
  explicit ColorModels(size_t /*size*/) {}

  void Update(std::span<Layer> layers, std::vector<uint8_t>& value) {
    if (layers[0]) Store(value.data(), m_colors.Decode(*layers[0], Load<ColorBytes>(value.data())));
  }

 private:
  ColorDecoder m_colors;
};

class ByteModels {
 public:
  explicit ByteModels(size_t size) : m_models(size, kByteSymbols) {}

  void Update(std::span<Layer> layers, std::vector<uint8_t>& value) {
    for (size_t i = 0; i < value.size(); ++i) {
      // Each byte has its own layer and stores the difference modulo 256: 250 plus a symbol of 10
      // becomes 4. Bytes without a layer stay as they are.
      if (layers[i]) value[i] += layers[i]->Symbol(m_models[i]);
    }
  }

 private:
  SymbolModels m_models;
};

// The colour or the extra bytes, which follow the channel of their point.
template <class Models>
class FollowingItem {
 public:
  FollowingItem(const Item& item, std::span<Layer> layers, const uint8_t* firstRecord, unsigned channel)
      : m_item(item), m_layers(layers), m_current(channel) {
    Open(channel, {firstRecord + item.offset, firstRecord + item.offset + item.size});
  }

  // Before version 4, writers chose channel 0 unless the point had just switched, and on a switch to a channel already
  // open went on with the value of the one they had left.
  void Decode(ChannelChoice choice, uint8_t* record) {
    const bool exact = m_item.version >= 4;
    const unsigned next = exact || choice.switched ? choice.channel : 0;
    const bool isNew = !m_models[next];
    if (isNew) Open(next, m_values[m_current]);
    // The value must be chosen before m_current changes. Suppose a version 3 chunk starts in
    // channel 0, switches to 2 and stays there: the third point uses the models of channel 0 on
    // the value of channel 2, and the fourth uses both from channel 0.
    std::vector<uint8_t>& value = m_values[exact || isNew ? next : m_current];
    m_current = next;
    m_models[next]->Update(m_layers, value);
    std::ranges::copy(value, record + m_item.offset);
  }

 private:
  void Open(unsigned channel, std::vector<uint8_t> value) {
    m_models[channel].emplace(m_item.size);
    m_values[channel] = std::move(value);
  }

  Item m_item;
  std::span<Layer> m_layers;
  unsigned m_current;
  std::array<std::optional<Models>, kChannelCount> m_models;
  std::array<std::vector<uint8_t>, kChannelCount> m_values;
};

size_t LayerCount(const Item& item) {
  if (item.type == ItemType::kPoint14) return kPointLayerCount;
  return item.type == ItemType::kLayeredColor ? 1 : item.size;
}

class LayeredChunk final : public ChunkDecoder {
 public:
  LayeredChunk(const io::InputFile& file, const ChunkExtent& body, std::span<const Item> items,
               const uint8_t* firstRecord)
      : m_points(Load<Point14>(firstRecord)) {
    OpenLayers(file, body, items);
    // The items take their layers in record order: with colour and two extra bytes, 9 + 1 + 2 =
    // 12. They keep spans into m_layers, which therefore must not be resized after OpenLayers.
    std::span<Layer> rest = m_layers;
    for (const Item& item : items) {
      const auto layers = rest.first(LayerCount(item));
      if (item.type == ItemType::kLayeredColor) m_color.emplace(item, layers, firstRecord, m_points.Channel());
      if (item.type == ItemType::kLayeredBytes) m_extraBytes.emplace(item, layers, firstRecord, m_points.Channel());
      rest = rest.subspan(layers.size());
    }
  }

  void Decode(uint8_t* record) override {
    // The point goes first because the other items need its channel.
    const ChannelChoice choice = m_points.Decode(m_layers, record);
    if (m_color) m_color->Decode(choice, record);
    if (m_extraBytes) m_extraBytes->Decode(choice, record);
  }

  uint64_t Finish() const override {
    for (const Layer& layer : m_layers) {
      // A layer with bytes left over shows that decoding went wrong, even if every symbol could be
      // read.
      if (layer && !layer->Bytes().AtEnd()) layer->Bytes().FailAsDamaged();
    }
    return m_end;
  }

 private:
  // The layers are preceded by the number of points and by their sizes.
  void OpenLayers(const io::InputFile& file, const ChunkExtent& body, std::span<const Item> items) {
    size_t layerCount = 0;
    for (const Item& item : items) layerCount += LayerCount(item);
    const auto head = file.Read(body.begin, (1 + layerCount) * sizeof(uint32_t));
    m_end = body.begin + head.size();
    m_layers.resize(layerCount);
    for (size_t i = 0; i < layerCount; ++i) {
      const auto size = Load<uint32_t>(&head[(1 + i) * sizeof(uint32_t)]);
      if (m_end + size > body.end) file.Fail("a layer of compressed data is damaged or cut short");
      // A size of zero leaves the layer empty, which tells the decoders to keep the previous
      // values.
      if (size > 0) m_layers[i].emplace(ByteStream(file, m_end, m_end + size));
      m_end += size;
    }
    // Every point after the first reads the base layer without testing for it, so it may be
    // missing only from a chunk of one point.
    if (Load<uint32_t>(head.data()) != body.points || (body.points > 1 && !m_layers[kBaseLayer])) {
      file.Fail("a compressed chunk does not hold the declared number of points");
    }
  }

  std::vector<Layer> m_layers;
  uint64_t m_end = 0;
  PointItem m_points;
  std::optional<FollowingItem<ColorModels>> m_color;
  std::optional<FollowingItem<ByteModels>> m_extraBytes;
};

}  // namespace

std::unique_ptr<ChunkDecoder> OpenLayeredChunk(const io::InputFile& file, const ChunkExtent& body,
                                               std::span<const Item> items, const uint8_t* firstRecord) {
  return std::make_unique<LayeredChunk>(file, body, items, firstRecord);
}

}  // namespace las
