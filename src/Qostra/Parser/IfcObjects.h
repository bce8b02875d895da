#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Qostra/Parser/DriverRecords.h"
#include "Qostra/Parser/IfcSiteHolder.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"

namespace ifcapi {
class IfcProjectTree;
class TIfcReader;
}  // namespace ifcapi

namespace Qostra {

class IfcElementPropertiesProvider;
class PropertyAddStrategy;

// Records the nodes' elements and all their parts. An element that is reached twice belongs where it comes last.
void RecursiveFindElements(const std::vector<const ifcapi::ProjectNode*>& nodes, ElementMap& records);

// One open IFC file as driver records, keyed by GlobalId. A structure's record is complete but for its meshes. An
// element's has only its handle and its parent, so that a large model's properties are never all in memory at once.
class IfcObjects {
 public:
  // An empty path gives no tree and no records. What is wrong with a file stays in the tree as reader errors.
  // The policy must outlive this object.
  IfcObjects(const std::string& path, PropertyAddStrategy& policy);
  IfcObjects(IfcObjects&&) noexcept;
  ~IfcObjects();

  PropertySetMap ReadProperties(const std::string& globalId) const;
  std::vector<ZEQ::IfcTypes::Enum> ReadItemTypes(const ifcapi::TIfcElement& element) const;

  // The site of a derived site structure; null for any other.
  const IfcSiteHolder* SiteBehind(const IfcStructure& record) const;

  // The structure whose geometry the record shows, and under whose GlobalId the solids are stored: as a rule its own.
  // Null for a site with terrain, since its derived structure shows that.
  const ifcapi::TIfcStructure* DrawnStructure(const IfcStructure& record) const;

  std::shared_ptr<ifcapi::IfcProjectTree> tree;
  std::shared_ptr<ifcapi::TIfcReader> reader;
  StructureMap structures;
  ElementMap elements;
  bool hasSpatialTree = false;  // Not so for loose elements in a file without a project or without any aggregation.

 private:
  void AddStructures(const std::vector<const ifcapi::ProjectNode*>& nodes);
  void AddStructure(const ifcapi::ProjectNode& node);
  void AddTrueNorth(IfcStructure& project) const;
  void AddLocation(IfcStructure& site) const;
  void SplitOffTerrain(const IfcStructure& site);

  PropertyAddStrategy& m_policy;
  std::unique_ptr<IfcElementPropertiesProvider> m_properties;
  std::map<std::string, IfcSiteHolder> m_sitesWithTerrain;
  ZEQ::WorldPlacements m_placements;  // Of the grids.
};

}  // namespace Qostra
