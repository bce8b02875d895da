/*
 * Turns structures, elements, meshes and file data into the records of a host's table and passes
 * them to its callbacks. For an object, an Update method opens a HostMemory, a Create function
 * builds a node whose texts and arrays lie in it, and Send hands the node over before that memory
 * ends. Meshes travel separately under UUIDs kept per mesh id, by which nodes refer to them. A
 * whole mesh gets its UUID from whichever comes first, the mesh or a node, but a sub mesh only
 * when sent, so it must precede the objects that use it.
 */
#include "Qostra/Host/IfcStorageRef.h"

#include "Qostra/Host/HostCall.h"
#include "Qostra/Host/HostMemory.h"
#include "Qostra/Host/HostProperties.h"
#include "Qostra/Host/ModelMesh.h"
#include "Qostra/Parser/DriverRecords.h"
#include "Qostra/Parser/GeoData.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcElement.h"
#include "ZEQKernel/UidGenerator.h"
#include "base/Ascii.h"

namespace Qostra {
namespace {

// The item type count of nodes that carry no list of item types at all, as opposed to 0, which an
// element with an empty list sends.
constexpr int kNoItemTypes = -1;

void SetName(std::string_view name, TIfcNode& node, HostMemory& memory) {
  node.name = memory.Bytes(name);
  node.nameLength = ToHostCount(name.size());
}

template <class Record, class Handle>
TIfcNode DescribeObject(const Record& record, const Handle& handle, SetTypes& setTypes, HostMemory& memory) {
  TIfcNode node{.globalId = memory.Text(handle.globalId()),
                .parentGlobalId = memory.Text(record.parentGlobalId),
                .className = memory.Text(handle.typeName()),
                .state = record.state};
  SetName(base::TrimSpaces(handle.GetAttribute("Name")), node, memory);
  node.propertySetCount = PropertiesToManaged(record.propertySets, node.propertySets, setTypes, memory);
  return node;
}

TIfcNode DescribeElement(const IfcElement& record, SetTypes& setTypes, HostMemory& memory) {
  TIfcNode node = DescribeObject(record, *record.element, setTypes, memory);
  node.itemTypes = record.itemTypes.empty() ? nullptr : memory.Copy<int>(record.itemTypes);
  node.itemTypeCount = ToHostCount(record.itemTypes.size());
  return node;
}

// Serves records whose `element` is null, so GlobalId and name come from the record itself.
// Without a "Name" attribute the name fields keep their defaults.
TIfcNode DescribeElementWithoutHandle(const IfcElement& record, HostMemory& memory) {
  TIfcNode node{.globalId = memory.Text(record.globalId), .itemTypeCount = kNoItemTypes};
  if (const auto name = record.attributes.find("Name"); name != record.attributes.end()) {
    SetName(name->second, node, memory);
  }
  return node;
}

// Narrows placement and coordinates from double to float. Counts are of single values: 2 points of
// 3 coordinates give 6.
const TIfcGrid* ConvertGrid(const GridObject& grid, HostMemory& memory) {
  const auto convertAxis = [&](const GridObject::GridAxis& axis) {
    return TIfcGridAxis{.id = axis.id,
                        .curveKind = axis.curveKind,
                        .coordinates = memory.Copy<float>(axis.coordinates),
                        .coordinateCount = ToHostCount(axis.coordinates.size()),
                        .tag = memory.Text(axis.tag)};
  };
  return memory.Record(TIfcGrid{.placement = memory.Copy<float>(grid.placement),
                                .axes = memory.Transform(grid.axes, convertAxis),
                                .axisCount = ToHostCount(grid.axes.size())});
}

// Shifts the components in as red, green, blue, alpha, so red ends in the highest byte. Each is
// clamped to 0..255 first, since a larger or negative one would spill into its neighbours: 255,
// 128, 0, 300 gives 0xFF8000FF.
unsigned int PackColor(const IfcColor& color) {
  unsigned int packed = 0;
  for (const int component : {color.red, color.green, color.blue, color.alpha}) {
    packed = packed << CHAR_BIT | static_cast<unsigned int>(std::clamp(component, 0, UCHAR_MAX));
  }
  return packed;
}

const std::string& EnsureUuid(std::string& uuid) {
  if (uuid.empty()) uuid = ZEQ::UidGenerator::NewIfcUuid();
  return uuid;
}

// One call removes all keys of the map; an empty map causes no call.
template <class Records>
void SendKeys(const Records& records, QostraRemoveNodes remove) {
  if (records.empty()) return;
  HostMemory memory;
  CallHost(remove, memory.Transform(records, [&](const auto& entry) { return memory.Text(std::string(entry.first)); }),
           ToHostCount(records.size()));
}

}  // namespace

void IfcStorageRef::UpdateObject(const IfcStructure& structure, bool update) {
  HostMemory memory;
  Send(CreateIfcNode(structure, memory), update);
}

void IfcStorageRef::UpdateObject(const IfcElement& element, bool update) {
  HostMemory memory;
  Send(CreateIfcNode(element, memory), update);
}

void IfcStorageRef::UpdateSolid3DObject(const IfcElement& element, bool update) {
  HostMemory memory;
  Send(CreateSolid3DNode(element, memory), update);
}

void IfcStorageRef::UpdateTessellation(unsigned int id, const std::string& ownerGlobalId,
                                       const std::shared_ptr<ZEQ::Tessellation>& tessellation, bool flag) {
  TModelMesh mesh = CreateTModelMesh(tessellation);
  // A mesh sent again under the same id keeps its UUID, which the nodes that name it rely on.
  CallHost(m_host.addMesh, EnsureUuid(m_meshUuids[id]).c_str(), ownerGlobalId.c_str(), &mesh, flag);
}

void IfcStorageRef::UpdateSubTessellation(unsigned int id, unsigned int subIndex, const std::string& ownerGlobalId,
                                          const std::shared_ptr<ZEQ::Tessellation>& tessellation) {
  TModelMesh mesh = CreateTModelMesh(tessellation);
  CallHost(m_host.addMesh, EnsureUuid(m_subMeshUuids[{id, subIndex}]).c_str(), ownerGlobalId.c_str(), &mesh, false);
}

void IfcStorageRef::RemoveObjects(const std::map<std::string, IfcStructure>& structures) {
  SendKeys(structures, m_host.remove);
}

void IfcStorageRef::RemoveObjects(const ElementMap& elements) { SendKeys(elements, m_host.remove); }

void IfcStorageRef::UpdateAttributes(const std::map<std::string, std::string>& attributes) {
  for (const auto& [key, value] : attributes) {
    HostMemory memory;
    CallHost(m_host.setAttribute, memory.Bytes(key), ToHostCount(key.size()), memory.Bytes(value),
             ToHostCount(value.size()));
  }
}

void IfcStorageRef::UpdateGeoData(const GeoData& geoData) {
  // A location by itself does not lead to a call.
  if (!geoData.latitude && !geoData.longitude && !geoData.elevation && !geoData.trueNorthX && !geoData.trueNorthY)
    return;
  // A missing value goes as 0 and its flag tells it from a real 0, such as a latitude on the
  // equator. The location has no flags, so there a missing coordinate reads as 0.
  TGeoData data{.latitude = geoData.latitude.value_or(0),
                .hasLatitude = geoData.latitude.has_value(),
                .longitude = geoData.longitude.value_or(0),
                .hasLongitude = geoData.longitude.has_value(),
                .elevation = geoData.elevation.value_or(0),
                .hasElevation = geoData.elevation.has_value(),
                .trueNorthX = geoData.trueNorthX.value_or(0),
                .hasTrueNorthX = geoData.trueNorthX.has_value(),
                .trueNorthY = geoData.trueNorthY.value_or(0),
                .hasTrueNorthY = geoData.trueNorthY.has_value(),
                .locationX = geoData.locationX.value_or(0),
                .locationY = geoData.locationY.value_or(0),
                .locationZ = geoData.locationZ.value_or(0)};
  CallHost(m_host.setGeoData, &data);
}

TIfcNode IfcStorageRef::CreateIfcNode(const IfcStructure& structure, HostMemory& memory) {
  TIfcNode node = DescribeObject(structure, structure.structure, m_setTypes, memory);
  node.itemTypeCount = kNoItemTypes;
  if (structure.grid) node.grid = ConvertGrid(*structure.grid, memory);
  ExtractTessellations(structure.meshes, node, memory);
  return node;
}

TIfcNode IfcStorageRef::CreateIfcNode(const IfcElement& element, HostMemory& memory) {
  TIfcNode node =
      element.element ? DescribeElement(element, m_setTypes, memory) : DescribeElementWithoutHandle(element, memory);
  ExtractTessellations(element.meshes, node, memory);
  return node;
}

TIfcNode IfcStorageRef::CreateSolid3DNode(const IfcElement& element, HostMemory& memory) {
  // Builds the usual node first, so meshes and properties are those of an element, then overrides
  // class and item types. The count becomes 0 even where it was kNoItemTypes, and an element with
  // a handle gets its name untrimmed in place of the trimmed one.
  TIfcNode node = CreateIfcNode(element, memory);
  node.className = "Other3DModel";
  node.itemTypes = nullptr;
  node.itemTypeCount = 0;
  if (element.element) SetName(element.element->GetAttribute("Name"), node, memory);
  return node;
}

void IfcStorageRef::ExtractTessellations(const std::vector<MeshTessellation>& meshes, TIfcNode& node,
                                         HostMemory& memory) {
  node.meshCount = ToHostCount(meshes.size());
  // The three arrays run in parallel, one entry per use of a mesh. If mesh 7 is used at two
  // placements, meshCount is 2, its UUID stands twice and each use has its own colour and
  // placement.
  node.meshUuids = memory.Transform(meshes, [&](const MeshTessellation& use) {
    return memory.Text(use.isSubMesh ? m_subMeshUuids[{use.meshId, use.subMeshId}]
                                     : EnsureUuid(m_meshUuids[use.meshId]));
  });
  node.meshPropertyCounts = memory.Transform(meshes, [](const MeshTessellation&) { return 1U; });
  node.meshProperties = memory.Transform(meshes, [&](const MeshTessellation& use) {
    return memory.Record(TMeshProperties{PackColor(use.color), memory.Copy<float>(use.placement)});
  });
}

// Takes the node by value to have an address to pass, but its pointers still lead into the
// caller's HostMemory, which must outlive this call.
void IfcStorageRef::Send(TIfcNode node, bool update) const { CallHost(update ? m_host.update : m_host.add, &node); }

}  // namespace Qostra
