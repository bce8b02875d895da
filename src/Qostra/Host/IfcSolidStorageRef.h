#pragma once

#include "Qostra/Host/HostTables.h"
#include "Qostra/Interfaces/IfcSolidStorage.h"

namespace Qostra {

// A host's complete solid-storage table. Results are copies; an answer that breaks the protocol, such as a negative
// size or a missing text, raises a std::logic_error.
class IfcSolidStorageRef final : public IfcSolidStorage {
 public:
  explicit IfcSolidStorageRef(IfcBimSolidStorage host) : m_host(host) {}

  void StoreSolid(const std::string& globalId, const ifcapi::IfcType::Enum& type,
                  std::vector<std::vector<char>>& buffers, std::array<double, 6> box,
                  std::vector<std::array<double, 16>>& placements) override;
  std::map<std::string, IfcSolidStorageItem> GetSolids() override;
  IfcSolidStorageItem GetSolid(const std::string& globalId) override;
  std::vector<IfcSolidStorageItem> GetSolids(const std::vector<std::string>& globalIds) override;
  std::map<std::string, IfcSolidStorageItem> GetSolidsByTypes(const std::vector<ifcapi::IfcType::Enum>& types) override;
  void RemoveSolid(const std::string& globalId) override;
  std::vector<IfcDimensionsSolidStorageItem> GetDimensions() override;
  std::vector<IfcDimensionsSolidStorageItem> GetDimensions(const std::vector<ifcapi::IfcType::Enum>& types) override;
  void StoreProperty(const std::string& key, const std::string& value) override;
  std::string GetProperty(const std::string& key) override;

 private:
  IfcBimSolidStorage m_host;
};

}  // namespace Qostra
