#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/LittleEndian.h"
#include "q7g/values/Vector.h"

namespace PointCloud {

enum class AttributeType : int32_t {
  Int8 = 0,
  Int16 = 1,
  Int32 = 2,
  Int64 = 3,
  UInt8 = 10,
  UInt16 = 11,
  UInt32 = 12,
  UInt64 = 13,
  Float = 20,
  Double = 21,
  Undefined = 123456
};

int32_t getAttributeTypeSize(AttributeType type);
AttributeType typenameToType(std::string_view name);
std::string_view TypeName(AttributeType type);

namespace Chunker {
template <class Element>
double asDouble(const uint8_t* bytes) {
  return static_cast<double>(io::Load<Element>(bytes));
}
}  // namespace Chunker

using ElementReader = double (*)(const uint8_t*);
// The `asDouble` of the type; null when it is not a number.
ElementReader ReaderOf(AttributeType type);

inline constexpr char kPositionName[] = "position";
inline constexpr char kIntensityName[] = "intensity";
inline constexpr char kColorName[] = "rgb";
inline constexpr char kScanIndexName[] = "scan_index";

struct Attribute {
  static constexpr int kMaxElements = 3;
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();

  Attribute() = default;
  Attribute(std::string name, AttributeType type, int32_t numElements = 1);

  bool HasBounds() const { return numElements >= 1 && numElements <= kMaxElements; }
  void Widen(int element, double value) {
    if (value < min[element]) min[element] = value;
    if (value > max[element]) max[element] = value;
  }

  std::string name;
  std::string description;
  int32_t size = 0;
  int32_t numElements = 0;
  int32_t elementSize = 0;
  AttributeType type = AttributeType::Undefined;
  std::array<double, kMaxElements> min{kInfinity, kInfinity, kInfinity};
  std::array<double, kMaxElements> max{-kInfinity, -kInfinity, -kInfinity};
  // Where it lies among a LAS point's extra bytes. The name of such an attribute is the file's and means nothing.
  std::optional<int32_t> extraBytesOffset;
};

// What every point record starts with, whatever type its "position" attribute declares.
using StoredPosition = std::array<float, 3>;

// Coordinates up to this stay finite as floats, also as differences and in millimetres.
inline constexpr double kFarthestCoordinate = 1e35;

inline bool IsStorable(const MbVector3D& v) {
  return std::abs(v.x) <= kFarthestCoordinate && std::abs(v.y) <= kFarthestCoordinate &&
         std::abs(v.z) <= kFarthestCoordinate;
}

inline MbCartPoint3D ScaledPosition(const uint8_t* record, const MbVector3D& scale, const MbCartPoint3D& offset) {
  const auto [x, y, z] = io::Load<StoredPosition>(record);
  return {x * scale.x + offset.x, y * scale.y + offset.y, z * scale.z + offset.z};
}

// The layout of a point record: its attributes in order, without gaps.
struct Attributes {
  void Add(Attribute attribute);
  // Finds only standard attributes.
  std::optional<int32_t> OffsetOf(std::string_view name) const;
  MbCartPoint3D WorldPosition(const uint8_t* record) const { return ScaledPosition(record, posScale, posOffset); }

  std::vector<Attribute> list;
  int32_t bytes = 0;
  MbVector3D posScale{1, 1, 1};
  MbCartPoint3D posOffset;
};

}  // namespace PointCloud
