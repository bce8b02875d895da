/*
 * Opens one IFC file and turns its tree into records for structures and elements. The constructor
 * does this in a fixed order: load the tree, take its reader, set up the properties provider,
 * choose the nodes, then record structures and elements. Properties of structures are read at
 * once, while ReadProperties and ReadItemTypes serve later requests and so need the reader to stay
 * open. A site with its own geometry is split in two: its own record and a derived one that shows
 * the terrain, which SiteBehind and DrawnStructure tell apart.
 */
#include "Qostra/Parser/IfcObjects.h"

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "Qostra/Parser/GeoData.h"
#include "Qostra/Parser/Grids.h"
#include "Qostra/Properties/IfcElementPropertiesProvider.h"
#include "Qostra/Properties/IfcUnitsHolder.h"
#include "ZEQIfcReader/IfcProjectTree/IfcProjectTree.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "base/NumberText.h"
#include "ifc/Model.h"
#include "ifc/classes/IfcBuildingStorey.h"
#include "ifc/classes/IfcGrid.h"
#include "ifc/classes/IfcMappedItem.h"
#include "ifc/classes/IfcRepresentation.h"
#include "ifc/classes/IfcRepresentationMap.h"

namespace Qostra {
namespace {

using ifcapi::ProjectNode;
using ifcapi::TIfcReader;

bool IsGrid(const ifcapi::TIfcStructure& structure) { return structure.ifcType() == ZEQ::IfcTypes::IfcGrid; }

// How far the storey that holds a grid is from level zero; nothing for other nodes.
std::optional<double> GridHeight(const ProjectNode& node, const TIfcReader& reader) {
  if (!IsGrid(node.data) || !node.parent) return std::nullopt;
  const auto* storey = reader.GetByGUid<IfcBuildingStorey>(node.parent->data.globalId());
  if (!storey || !storey->m_Elevation) return std::nullopt;
  return std::abs(*storey->m_Elevation);
}

// Every node in pre-order, but of the grids in storeys only those nearest to level zero.
std::vector<const ProjectNode*> NodesToSend(const ifcapi::IfcProjectTree& tree, const TIfcReader& reader) {
  constexpr double kSameHeight = std::numeric_limits<float>::epsilon();
  double lowest = std::numeric_limits<double>::max();
  for (const ProjectNode& node : tree.Structures())
    lowest = std::min(lowest, GridHeight(node, reader).value_or(lowest));

  std::vector<const ProjectNode*> nodes;
  for (const ProjectNode& node : tree.Structures()) {
    // A node without a grid height falls back to the smallest one, so its difference is 0 and it
    // is kept.
    const bool isHigherGrid = GridHeight(node, reader).value_or(lowest) - lowest > kSameHeight;
    if (!isHigherGrid) nodes.push_back(&node);
  }
  return nodes;
}

using TypeSet = std::set<ZEQ::IfcTypes::Enum>;

void AddItemType(const BuildingEntity* item, TypeSet& types) {
  if (Is<IfcRepresentationItem>(item)) types.insert(ifcapi::TypeNumberOf(*item));
}

// Looks through a mapped item to the items it shows, so that their types are recorded instead of
// IfcMappedItem. This goes one level deep: a mapped item among those shown is recorded under its
// own type.
void AddMappedItemTypes(const BuildingEntity* item, TypeSet& types) {
  const auto* mapped = As<IfcMappedItem>(item);
  if (!mapped) return AddItemType(item, types);
  if (!mapped->m_MappingSource || !mapped->m_MappingSource->m_MappedRepresentation) return;
  for (const auto* shown : mapped->m_MappingSource->m_MappedRepresentation->m_Items) AddItemType(shown, types);
}

}  // namespace

// The walk runs backwards and keeps what it finds first, so a part never replaces a whole of its GlobalId.
void RecursiveFindElements(const std::vector<const ProjectNode*>& nodes, ElementMap& records) {
  // Holds pointers into the nodes and elements, so their links and GlobalIds must stay alive and
  // in place during the walk.
  std::vector<std::pair<const ifcapi::ElementLink*, const std::string*>> pending;
  const auto push = [&](const ifcapi::ElementLinks& links, const std::string& parentGlobalId) {
    for (const ifcapi::ElementLink& link : links) pending.emplace_back(&link, &parentGlobalId);
  };
  for (const ProjectNode* node : nodes) push(node->elements, node->data.globalId());

  std::unordered_set<const ifcapi::TIfcElement*> wholes;
  while (!pending.empty()) {
    // Taking from the end makes the last link come first: an element listed by storey A and then
    // by storey B is recorded with B as its parent, and try_emplace ignores the later visit
    // through A.
    const auto [link, parentGlobalId] = pending.back();
    pending.pop_back();
    const auto element = link->lock();
    if (!element) continue;
    records.try_emplace(element->globalId(), FoundElement{.parentGlobalId = *parentGlobalId, .element = element});
    // The parts of a whole are pushed once, which also ends the walk if elements contain each
    // other in a circle. The check goes by object, not by GlobalId, so two wholes that share a
    // GlobalId both have their parts visited.
    if (element->IsDecomposedBy() && wholes.insert(element.get()).second) {
      push(element->GetDecomposedBy(), element->globalId());
    }
  }
}

IfcObjects::IfcObjects(const std::string& path, PropertyAddStrategy& policy) : m_policy(policy) {
  if (path.empty()) return;
  tree = std::make_shared<ifcapi::IfcProjectTree>();
  // The reader is kept because properties and item types are read from it long after loading.
  hasSpatialTree = tree->LoadFromIfcFile(path, /*loadInverses=*/false, /*force=*/false, /*releaseReader=*/false);
  if (!hasSpatialTree) tree->LoadLooseElements();
  reader = tree->GetIfcFileReader();
  if (!reader) return;

  // Must come before AddStructures, which reads properties through this provider.
  m_properties = std::make_unique<IfcElementPropertiesProvider>(std::make_shared<IfcUnitsHolder>(reader->GetProject()));
  const std::vector<const ProjectNode*> nodes = NodesToSend(*tree, *reader);
  AddStructures(nodes);
  RecursiveFindElements(nodes, elements);
}

// Defined here, like the destructor, because the header only declares IfcElementPropertiesProvider
// and a unique_ptr needs the full type to delete it.
IfcObjects::IfcObjects(IfcObjects&&) noexcept = default;

IfcObjects::~IfcObjects() = default;

// Needs an object whose reader is set. A GlobalId that belongs to no object definition gives an
// empty map.
PropertySetMap IfcObjects::ReadProperties(const std::string& globalId) const {
  const auto* object = reader->GetByGUid<IfcObjectDefinition>(globalId);
  return object ? m_properties->getElementProperties(object, m_policy) : PropertySetMap();
}

// Each type comes once and in enum order, since the set both sorts and removes duplicates.
std::vector<ZEQ::IfcTypes::Enum> IfcObjects::ReadItemTypes(const ifcapi::TIfcElement& element) const {
  const BuildingModel& model = reader->GetModel();
  TypeSet types;
  for (const ifcapi::TIfcRepresentation& representation : element.GetRepresentations()) {
    for (const unsigned id : representation.Items) AddItemType(model.Find(static_cast<int>(id)), types);
    for (const unsigned id : representation.MappedItems) AddMappedItemTypes(model.Find(static_cast<int>(id)), types);
  }
  return {types.begin(), types.end()};
}

// Looks the site up by the record's parent, then compares the derived GlobalId, because ordinary
// children of the same site have that parent too.
const IfcSiteHolder* IfcObjects::SiteBehind(const IfcStructure& record) const {
  const auto site = m_sitesWithTerrain.find(record.parentGlobalId);
  const bool isDerived = site != m_sitesWithTerrain.end() && site->second.fakeGlobalId == record.structure.globalId();
  return isDerived ? &site->second : nullptr;
}

// For a site S with terrain and its derived structure D, D gives the structure of S, S gives null,
// and a storey gives itself.
const ifcapi::TIfcStructure* IfcObjects::DrawnStructure(const IfcStructure& record) const {
  if (const IfcSiteHolder* site = SiteBehind(record)) return &site->getRealIfcStructure();
  return m_sitesWithTerrain.contains(record.structure.globalId()) ? nullptr : &record.structure;
}

// Of the nodes that share a GlobalId only the last is read, since its record would replace the others.
void IfcObjects::AddStructures(const std::vector<const ProjectNode*>& nodes) {
  // The keys are views of the nodes' own GlobalIds, so the nodes must outlive this map.
  std::unordered_map<std::string_view, const ProjectNode*> lastOfGlobalId;
  for (const ProjectNode* node : nodes) lastOfGlobalId[node->data.globalId()] = node;
  for (const ProjectNode* node : nodes) {
    // Without a project in the file, a node that has no parent stands for nothing in it and gets
    // no record.
    const bool isBlankRoot = !node->parent && !reader->GetProject();
    if (!isBlankRoot && lastOfGlobalId[node->data.globalId()] == node) AddStructure(*node);
  }
}

void IfcObjects::AddStructure(const ProjectNode& node) {
  const std::string& globalId = node.data.globalId();
  IfcStructure record{.parentGlobalId = node.parent ? node.parent->data.globalId() : "",
                      .structure = node.data,
                      .propertySets = ReadProperties(globalId)};
  if (record.structure.IsProject()) {
    AddTrueNorth(record);
  } else if (IsGrid(record.structure)) {
    if (const auto* grid = reader->GetByGUid<IfcGrid>(globalId))
      record.grid = ReadGrid(*grid, get_scale_factor(tree), m_placements);
  } else if (record.structure.IsSite()) {
    AddLocation(record);
    // Has to happen before the record is moved into the map below, since the split reads its
    // structure.
    if (record.structure.HasRepresentation()) SplitOffTerrain(record);
  }
  structures.insert_or_assign(globalId, std::move(record));
}

void IfcObjects::AddTrueNorth(IfcStructure& project) const {
  const GeoData geoData = get_geo_data(tree);
  if (!geoData.trueNorthX || !geoData.trueNorthY) return;
  const std::vector<std::pair<std::string, std::string>> components{{"X", base::FixedText(*geoData.trueNorthX)},
                                                                    {"Y", base::FixedText(*geoData.trueNorthY)}};
  if (const auto set = m_properties->getTrueNorthElementProperties(reader->GetProject(), components, m_policy)) {
    // Replaces a set of the same name that the file already gave, whereas AddLocation keeps the
    // file's own.
    project.propertySets.insert_or_assign(set->name, *set);
  }
  // The attributes are added even when the provider returns no set.
  for (const auto& [name, text] : components) project.structure.AddAttribute(name, text);
}

void IfcObjects::AddLocation(IfcStructure& site) const {
  const auto* product = reader->GetByGUid<IfcProduct>(site.structure.globalId());
  if (!product) return;
  if (const auto set = m_properties->getLocationElementProperties(product, m_policy)) {
    site.propertySets.try_emplace(set->name, *set);
  }
}

// Adds the derived structure to the records beside the site's own. The holder stays in a std::map,
// whose entries do not move on insertion, so pointers handed out by SiteBehind remain valid.
void IfcObjects::SplitOffTerrain(const IfcStructure& site) {
  const std::string& globalId = site.structure.globalId();
  IfcSiteHolder& holder = m_sitesWithTerrain[globalId];
  holder.setRealGlobalId(globalId);
  holder.setRealIfcStructure(site.structure);
  const IfcObjectDefinition* object = ifcapi::RecordAccess::Of(site.structure)->SourceObject;
  structures.insert_or_assign(holder.fakeGlobalId, holder.getFakeIfcStructure(object, globalId));
}

}  // namespace Qostra
