/*
 * Declares the storage through which a job reports objects, meshes and file data to a host's
 * callbacks. Nodes are built per call in a HostMemory, while the mesh UUIDs and set types last as
 * long as the object, so a job has to keep one instance throughout.
 */
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "Qostra/Host/HostProperties.h"
#include "Qostra/Host/HostTables.h"
#include "Qostra/Parser/IfcStorage.h"

namespace Qostra {

class HostMemory;
struct MeshTessellation;

// A host's complete storage table. It gives each mesh id of its job one UUID.
class IfcStorageRef final : public IfcStorage {
 public:
  explicit IfcStorageRef(BimObjectStorage host) : m_host(host) {}

  void UpdateObject(const IfcStructure& structure, bool update) override;
  void UpdateObject(const IfcElement& element, bool update) override;
  void UpdateSolid3DObject(const IfcElement& element, bool update) override;
  void UpdateTessellation(unsigned int id, const std::string& ownerGlobalId,
                          const std::shared_ptr<ZEQ::Tessellation>& tessellation, bool flag) override;
  void UpdateSubTessellation(unsigned int id, unsigned int subIndex, const std::string& ownerGlobalId,
                             const std::shared_ptr<ZEQ::Tessellation>& tessellation) override;
  void RemoveObjects(const std::map<std::string, IfcStructure>& structures) override;
  void RemoveObjects(const std::map<std::string_view, FoundElement>& elements) override;
  void UpdateAttributes(const std::map<std::string, std::string>& attributes) override;
  void UpdateGeoData(const GeoData& geoData) override;

 private:
  // A node lives as long as the memory that it was built in.
  TIfcNode CreateIfcNode(const IfcStructure& structure, HostMemory& memory);
  TIfcNode CreateIfcNode(const IfcElement& element, HostMemory& memory);
  TIfcNode CreateSolid3DNode(const IfcElement& element, HostMemory& memory);
  // Fills the node's mesh arrays and may add entries to both UUID maps, which is why the Create
  // methods are not const.
  void ExtractTessellations(const std::vector<MeshTessellation>& meshes, TIfcNode& node, HostMemory& memory);
  void Send(TIfcNode node, bool update) const;

  BimObjectStorage m_host;
  SetTypes m_setTypes;
  // By mesh id. An entry is filled on first use, by the mesh itself or by a node.
  std::unordered_map<unsigned int, std::string> m_meshUuids;
  // By mesh id, then sub mesh index.
  std::map<std::pair<unsigned int, unsigned int>, std::string> m_subMeshUuids;
};

}  // namespace Qostra
