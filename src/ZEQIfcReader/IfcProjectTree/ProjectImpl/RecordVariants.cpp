// Element and structure records from their description in a VariantMap.
#include <limits>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcElement.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/VariantReading.h"

namespace ifcapi {
namespace {

using ZEQ::Variant;
using ZEQ::VariantMap;

constexpr unsigned kNoIndex = std::numeric_limits<unsigned>::max();

bool FlagOf(const Variant& value) { return ValueOr(value, false); }

unsigned NumberOr(const Variant& value, unsigned fallback) { return value.IsNumber() ? value.AsUnsigned() : fallback; }

std::vector<unsigned> ItemIdsOf(const Variant& array) {
  std::vector<unsigned> ids;
  for (const Variant& entry : EntriesOf(array)) ids.push_back(entry.AsUnsigned(0));
  return ids;
}

TIfcRepresentation RepresentationOf(const VariantMap& map) {
  return {.StepId = NumberOr(map("StepId"), 0),
          .ContextId = NumberOr(map("ContextId"), 0),
          .RepresentationIdentifier = TextOf(map("RepresentationIdentifier")),
          .RepresentationType = TextOf(map("RepresentationType")),
          .MapSource = FlagOf(map("MapSource")),
          .Items = ItemIdsOf(map("Items")),
          .MappedItems = ItemIdsOf(map("MappedItems"))};
}

void AppendElementLinks(const Variant& indices, const SharedElements& elements, ElementLinks& links) {
  for (const Variant& entry : EntriesOf(indices)) {
    if (const unsigned index = entry.AsUnsigned(kNoIndex); index < elements.size()) links.push_back(elements[index]);
  }
}

void SetElementLink(const Variant& value, const SharedElements& elements, ElementLink& link) {
  if (const unsigned index = NumberOr(value, kNoIndex); index < elements.size()) link = elements[index];
}

// Returns the records of the newly linked elements, for the links back.
std::vector<TIfcElemImpl*> AppendStructureLinks(const Variant& indices, const SharedElements& elements,
                                                ElementLinks& links) {
  std::vector<TIfcElemImpl*> linked;
  for (const Variant& entry : EntriesOf(indices)) {
    const unsigned index = NumberOr(entry, kNoIndex);
    if (index >= elements.size() || !elements[index]) continue;
    links.push_back(elements[index]);
    if (TIfcElemImpl* record = RecordAccess::Of(*elements[index])) linked.push_back(record);
  }
  return linked;
}

}  // namespace

TIfcRecord::TIfcRecord(const VariantMap& map)
    : HasRepresentation(FlagOf(map("HasRepresentation"))), HasTypeRepresentation(FlagOf(map("HasTypeRepresentation"))) {
  GlobalId = TextOf(map("GlobalId"));
  TypeName = TextOf(map("TypeName"));
  if (const Variant& type = map("IfcType"); type.IsNumber()) IfcType = static_cast<ZEQ::IfcTypes::Enum>(type.AsInt());

  if (const VariantMap* attributes = MapOf(map("Attributes"))) {
    for (const auto& [name, value] : *attributes) {
      m_names.Edit().push_back(name);
      m_texts.Edit().Add(name, TextOf(value));
    }
  }
  for (const Variant& entry : EntriesOf(map("IfcRepresentations"))) {
    if (const VariantMap* representation = MapOf(entry))
      IfcRepresentations.push_back(RepresentationOf(*representation));
  }
}

TIfcElemImpl::TIfcElemImpl(const VariantMap& map)
    : TIfcRecord(map),
      HasPorts(FlagOf(map("HasPorts"))),
      HasStructuralMember(FlagOf(map("HasStructuralMember"))),
      IsConnectionRealization(FlagOf(map("IsConnectionRealization"))) {}

TIfcStructImpl::TIfcStructImpl(const VariantMap& map) : TIfcRecord(map) {}

void TIfcElemImpl::SetRelationships(const VariantMap& map, const SharedElements& elements) {
  ElementLinkSet& links = EditLinks();
  AppendElementLinks(map("DecomposedBy"), elements, links.DecomposedBy);
  AppendElementLinks(map("Opennings"), elements, links.Opennings);
  AppendElementLinks(map("Projections"), elements, links.Projections);
  AppendElementLinks(map("Coverings"), elements, links.Coverings);
  AppendElementLinks(map("ConnectedTo"), elements, links.ConnectedTo);
  AppendElementLinks(map("ConnectedFrom"), elements, links.ConnectedFrom);
  SetElementLink(map("Decomposes"), elements, Decomposes);
  SetElementLink(map("FillsVoids"), elements, links.FillsVoids);
}

void TIfcStructImpl::SetRelationships(const VariantMap& map, const ProjectNode* node, const SharedElements& elements) {
  for (TIfcElemImpl* element : AppendStructureLinks(map("ContainsElements"), elements, ContainsElements)) {
    element->ContainedInStructure = node;
  }
  for (TIfcElemImpl* element : AppendStructureLinks(map("ReferencesElements"), elements, ReferencesElements)) {
    element->EditLinks().ReferencedInStructures.push_back(node);
  }
  AppendStructureLinks(map("CoveredBy"), elements, Coverings);
  for (TIfcElemImpl* element : AppendStructureLinks(map("BoundedBy"), elements, Boundary)) {
    element->EditLinks().ProvidesBoundaries.push_back(node);
  }
}

}  // namespace ifcapi
