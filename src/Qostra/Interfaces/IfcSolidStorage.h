#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "ZEQIfcTypes/ZEQIfcTypes.h"

namespace Qostra {

// The property under which the storage of a 3D model keeps the GlobalId of its one element.
inline constexpr char SolidElementIdKey[] = "SolidElementId";

struct IfcSolidStorageItem {
  std::string globalId;
  ifcapi::IfcType::Enum type = ifcapi::IfcType::UNDEFINED;
  std::vector<std::vector<char>> buffers;  // Kernel models in their native image.
  std::array<double, 6> box{};             // Minimum x, y, z, then maximum x, y, z.
  std::vector<std::array<double, 16>> placements;
};

struct IfcDimensionsSolidStorageItem {
  std::string globalId;
  std::array<double, 6> box{};
};

// Where the solids of one model are kept between its parse job and later clash runs. One call at a time.
class IfcSolidStorage {
 public:
  virtual ~IfcSolidStorage() = default;

  virtual void StoreSolid(const std::string& globalId, const ifcapi::IfcType::Enum& type,
                          std::vector<std::vector<char>>& buffers, std::array<double, 6> box,
                          std::vector<std::array<double, 16>>& placements) = 0;
  virtual std::map<std::string, IfcSolidStorageItem> GetSolids() = 0;
  // An item without buffers when nothing is stored under the GlobalId.
  virtual IfcSolidStorageItem GetSolid(const std::string& globalId) = 0;
  // In the host's order, which need not be the order asked for.
  virtual std::vector<IfcSolidStorageItem> GetSolids(const std::vector<std::string>& globalIds) = 0;
  virtual std::map<std::string, IfcSolidStorageItem> GetSolidsByTypes(
      const std::vector<ifcapi::IfcType::Enum>& types) = 0;
  virtual void RemoveSolid(const std::string& globalId) = 0;
  virtual std::vector<IfcDimensionsSolidStorageItem> GetDimensions() = 0;
  virtual std::vector<IfcDimensionsSolidStorageItem> GetDimensions(const std::vector<ifcapi::IfcType::Enum>& types) = 0;
  virtual void StoreProperty(const std::string& key, const std::string& value) = 0;
  virtual std::string GetProperty(const std::string& key) = 0;
};

}  // namespace Qostra
