/*
 * Handles an axis-aligned box held as its lowest and highest corners, where a minimum above its
 * maximum on any axis marks the box as empty. Measures and serialization test for that state
 * first, and reading back needs both corners or yields a default box.
 */
#include "ZEQKernel/BoundingBox.h"

#include <cmath>
#include <optional>

#include "ZEQKernel/Variant.h"

namespace ZEQ {
namespace {

using Corner = BoundingBox::Corner;

Variant ToVariant(const Corner& corner) { return VariantArray{corner.x, corner.y, corner.z}; }

std::optional<Corner> ToCorner(const Variant& value) {
  if (!value.IsNumberArray(true) || value.RefArray().size() != 3) return std::nullopt;
  const VariantArray& numbers = value.RefArray();
  return Corner{numbers[0].AsFloat(), numbers[1].AsFloat(), numbers[2].AsFloat()};
}

Corner Extent(const BoundingBox& box) {
  // Without this, two inverted axes could multiply to a positive volume, as -1, -1 and 2 would
  // give 2.
  if (box.IsEmpty()) return {0, 0, 0};
  return {box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z};
}

}  // namespace

void BoundingBox::Set(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) {
  min = {minX, minY, minZ};
  max = {maxX, maxY, maxZ};
}

// Equal bounds do not count as empty, so a single point or a flat box is a real box of volume 0.
bool BoundingBox::IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }

void BoundingBox::Unite(const BoundingBox& other) {
  // The inverted corners of an empty box must not be taken for points.
  if (other.IsEmpty()) return;
  UpdateByPoint(other.min.x, other.min.y, other.min.z);
  UpdateByPoint(other.max.x, other.max.y, other.max.z);
}

VariantMap BoundingBox::Serialize() const {
  VariantMap map;
  if (!IsEmpty()) map("min", ToVariant(min))("max", ToVariant(max));
  return map;
}

BoundingBox BoundingBox::Deserialize(const VariantMap& map) {
  const std::optional<Corner> lowest = ToCorner(map("min"));
  const std::optional<Corner> highest = ToCorner(map("max"));
  return lowest && highest ? BoundingBox{*lowest, *highest} : BoundingBox{};
}

float BoundingBox::GetVolume() const {
  const auto [x, y, z] = Extent(*this);
  return z * (y * x);
}

float BoundingBox::GetDiagonalLength() const {
  const auto [x, y, z] = Extent(*this);
  // Sides of 2, 3 and 6 give the root of 49, which is 7.
  return std::sqrt(z * z + (y * y + x * x));
}

std::vector<float> BoundingBox::GetCenter() const {
  return {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
}

}  // namespace ZEQ
