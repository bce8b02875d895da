#pragma once

#include <limits>
#include <vector>

namespace ZEQ {

class VariantMap;

// An axis-aligned box. It is empty, as a new one is, while a minimum exceeds its maximum.
struct BoundingBox {
  struct Corner {
    float x, y, z;
  };

  static constexpr float kFarthest = std::numeric_limits<float>::max();

  Corner min{kFarthest, kFarthest, kFarthest};
  Corner max{-kFarthest, -kFarthest, -kFarthest};

  void Set(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
  bool IsEmpty() const;

  // Inline for speed, and exported all the same.
  [[gnu::used]] void UpdateByPoint(float x, float y, float z) {
    min = {x < min.x ? x : min.x, y < min.y ? y : min.y, z < min.z ? z : min.z};
    max = {x > max.x ? x : max.x, y > max.y ? y : max.y, z > max.z ? z : max.z};
  }
  void Unite(const BoundingBox& other);

  // "min" and "max" with three numbers each; no keys for an empty box.
  VariantMap Serialize() const;
  // The empty box when the map is not of that form.
  static BoundingBox Deserialize(const VariantMap& map);

  float GetVolume() const;
  float GetDiagonalLength() const;
  std::vector<float> GetCenter() const;
};

}  // namespace ZEQ
