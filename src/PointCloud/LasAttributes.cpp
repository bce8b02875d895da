/*
 * Derives the record layout of a LAS file from its header and builds the functions that fill the
 * records, one attribute at a time. getAttributes picks the table rows that the point format has
 * and appends the extra bytes that the header describes. createAttributeHandlers walks that list,
 * finds the copy function of an attribute by its name and adds up the sizes to place each column.
 * The order of the list is thus the layout itself.
 */
#include "PointCloud/LasAttributes.h"

#include <algorithm>

#include "las/Reader.h"
#include "las/RecordLayout.h"

namespace PointCloud {
namespace {

using enum AttributeType;
using las::Point;

// Where one attribute goes in a run of records.
struct Column {
  Attribute* attribute;
  size_t offset;
  size_t recordSize;
};

using CopyFunction = void (*)(const Column& column, std::span<const Point> points, uint8_t* records);

void Widen(Attribute& attribute, double value) { attribute.Widen(0, value); }

void Widen(Attribute& attribute, const std::array<uint16_t, 3>& color) {
  for (int channel = 0; channel < 3; ++channel) attribute.Widen(channel, color[channel]);
}

// The Widen overloads let it serve single numbers and the colour array alike. The field must be as
// wide as the type in its table row, since the next column starts where that type ends.
template <auto Field>
void CopyField(const Column& column, std::span<const Point> points, uint8_t* records) {
  for (const Point& point : points) {
    io::Store(records + column.offset, point.*Field);
    Widen(*column.attribute, point.*Field);
    records += column.recordSize;
  }
}

void CopyExtraBytes(const Column& column, std::span<const Point> points, uint8_t* records) {
  Attribute& attribute = *column.attribute;
  // A null reader means that the bytes are copied without being read as numbers.
  const ElementReader read = attribute.HasBounds() ? ReaderOf(attribute.type) : nullptr;
  for (const Point& point : points) {
    const uint8_t* value = point.extraBytes + *attribute.extraBytesOffset;
    std::memcpy(records + column.offset, value, attribute.size);
    for (int i = 0; read && i < attribute.numElements; ++i) attribute.Widen(i, read(value + i * attribute.elementSize));
    records += column.recordSize;
  }
}

// A set of point formats as bits: Formats(2, 3) is 4 | 8 = 12.
template <class... Numbers>
constexpr unsigned Formats(Numbers... numbers) {
  return ((1u << numbers) | ...);
}

constexpr unsigned kShortFormats = Formats(0, 1, 2, 3, 4, 5);
constexpr unsigned kExtendedFormats = Formats(6, 7);
constexpr unsigned kAllFormats = kShortFormats | kExtendedFormats;
constexpr unsigned kWaveFormats = Formats(4, 5);

struct StandardAttribute {
  std::string_view name;
  AttributeType type;
  int numElements;
  unsigned formats;
  CopyFunction copy = nullptr;
};

// In record order.
constexpr StandardAttribute kStandardAttributes[] = {
    {kPositionName, Int32, 3, kAllFormats},
    {kIntensityName, UInt16, 1, kAllFormats, CopyField<&Point::intensity>},
    {"return number", UInt8, 1, kAllFormats, CopyField<&Point::returnNumber>},
    {"number of returns", UInt8, 1, kAllFormats, CopyField<&Point::numberOfReturns>},
    {"classification flags", UInt8, 1, kExtendedFormats, CopyField<&Point::classificationFlags>},
    {"classification", UInt8, 1, kAllFormats, CopyField<&Point::classification>},
    {"scan angle rank", UInt8, 1, kShortFormats, CopyField<&Point::scanAngleRank>},
    {"user data", UInt8, 1, kAllFormats, CopyField<&Point::userData>},
    {"scan angle", Int16, 1, kExtendedFormats, CopyField<&Point::scanAngle>},
    {"point source id", UInt16, 1, kAllFormats, CopyField<&Point::pointSourceId>},
    {"gps-time", Double, 1, Formats(1, 3, 4, 5, 6, 7), CopyField<&Point::gpsTime>},
    {kColorName, UInt16, 3, Formats(2, 3, 5, 7), CopyField<&Point::rgb>},
    {"wave packet descriptor index", UInt8, 1, kWaveFormats},
    {"byte offset to waveform data", UInt64, 1, kWaveFormats},
    {"waveform packet size", UInt32, 1, kWaveFormats},
    {"return point waveform location", Float, 1, kWaveFormats},
    {"XYZ(t)", Float, 3, kWaveFormats},
};

// Extra bytes are tested first, so that one named like a standard attribute is still copied from
// the extra bytes.
CopyFunction CopyFunctionOf(const Attribute& attribute) {
  if (attribute.extraBytesOffset) return attribute.size > 0 ? CopyExtraBytes : nullptr;
  const auto found = std::ranges::find(kStandardAttributes, attribute.name, &StandardAttribute::name);
  return found != std::end(kStandardAttributes) ? found->copy : nullptr;
}

constexpr int kUndocumentedBytes = 0;

}  // namespace

std::pair<AttributeType, int> lasTypeInfo(int dataType) {
  constexpr AttributeType kTypes[] = {UInt8, Int8, UInt16, Int16, UInt32, Int32, UInt64, Int64, Float, Double};
  constexpr int kTypeCount = std::size(kTypes);
  if (dataType == kUndocumentedBytes) return {Undefined, 1};
  if (dataType < 0 || dataType > kTypeCount * Attribute::kMaxElements) return {Undefined, 0};
  // The types repeat in blocks of ten, one block for each element count: 13 gives index 12 % 10 =
  // 2, UInt16, and 12 / 10 + 1 = 2 elements.
  return {kTypes[(dataType - 1) % kTypeCount], (dataType - 1) / kTypeCount + 1};
}

std::vector<Attribute> parseExtraAttributes(const las::Header& header) {
  std::vector<Attribute> attributes;
  int32_t offset = 0;
  for (const las::ExtraBytesDescriptor& descriptor : header.extraBytesDescriptors) {
    const auto [type, numElements] = lasTypeInfo(descriptor.dataType);
    Attribute attribute(descriptor.name, type, numElements);
    attribute.extraBytesOffset = offset;
    // Undocumented bytes have their width in the options; skipping it keeps the later descriptors
    // at their places.
    offset += descriptor.dataType == kUndocumentedBytes ? descriptor.options : attribute.size;
    // The offset is now the end of this attribute. With 6 extra bytes, attributes of 4 and 2 bytes
    // both fit, and the next one of any width ends the list.
    if (offset > header.extraByteCount) break;
    attributes.push_back(std::move(attribute));
  }
  return attributes;
}

Attributes getAttributes(const las::Header& header) {
  Attributes attributes;
  if (!las::IsSupportedFormat(header.pointFormat)) return attributes;
  for (const StandardAttribute& standard : kStandardAttributes) {
    // Format 3 gives bit 8, which is in the colour's mask 4 + 8 + 32 + 128 = 172, so its records
    // have a colour.
    if (standard.formats & Formats(header.pointFormat)) {
      attributes.Add({std::string(standard.name), standard.type, standard.numElements});
    }
  }
  for (Attribute& extra : parseExtraAttributes(header)) attributes.Add(std::move(extra));
  attributes.posScale = {header.scale[0], header.scale[1], header.scale[2]};
  attributes.posOffset = {header.min[0], header.min[1], header.min[2]};
  return attributes;
}

std::vector<Chunker::AttributeHandler> Chunker::createAttributeHandlers(Attributes& attributes) {
  std::vector<AttributeHandler> handlers;
  size_t offset = 0;
  for (Attribute& attribute : attributes.list) {
    // An inverted range, so that the first value becomes both bounds.
    attribute.min.fill(Attribute::kInfinity);
    attribute.max.fill(-Attribute::kInfinity);
    if (const CopyFunction copy = CopyFunctionOf(attribute)) {
      // The handler keeps a pointer to this element of the list, which must stay where it is while
      // the handler is in use.
      handlers.emplace_back(std::bind_front(copy, Column{&attribute, offset, static_cast<size_t>(attributes.bytes)}));
    }
    // Attributes without a handler count too: the position's 12 bytes put the intensity at 12 and
    // the return number at 14.
    offset += attribute.size;
  }
  return handlers;
}

}  // namespace PointCloud
