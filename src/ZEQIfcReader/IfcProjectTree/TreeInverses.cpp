// Direct links between the records of a tree, made from the relationships of the IFC model.
#include "ZEQIfcReader/IfcProjectTree/IfcProjectTree.h"
#include "ifc/classes/IfcCovering.h"
#include "ifc/classes/IfcOpeningElement.h"
#include "ifc/classes/IfcRelConnectsElements.h"
#include "ifc/classes/IfcRelCoversBldgElements.h"
#include "ifc/classes/IfcRelCoversSpaces.h"
#include "ifc/classes/IfcRelFillsElement.h"
#include "ifc/classes/IfcRelInterferesElements.h"
#include "ifc/classes/IfcRelReferencedInSpatialStructure.h"
#include "ifc/classes/IfcRelSpaceBoundary.h"
#include "ifc/classes/IfcSpace.h"

namespace ifcapi {
namespace {

using NodeIndex = std::unordered_map<std::string_view, const ProjectNode*>;

// A partner that is missing or not in the index is passed over.
template <class Index, class Links>
void LinkPartner(const IfcRoot* partner, const Index& index, Links& links) {
  // The index decides what is linked: an ElementIndex yields elements, a NodeIndex yields nodes.
  // Repeats are not filtered, so two relationships that name the same partner give two links.
  const auto found = partner ? index.find(*partner->m_GlobalId) : index.end();
  if (found != index.end()) links.push_back(found->second);
}

template <class Partner>
void LinkPartner(ifc::List<const Partner*> partners, const ElementIndex& index, ElementLinks& links) {
  for (const Partner* partner : partners) LinkPartner(partner, index, links);
}

// Links what the attribute `partner` of each relationship names, be it one entity or a list.
template <class Relationship, class Partner, class Index, class Links>
void LinkPartners(ifc::List<const Relationship*> relationships, Partner Relationship::*partner, const Index& index,
                  Links& links) {
  // The type of the attribute selects the LinkPartner overload, for a single entity or for a list.
  for (const Relationship* relationship : relationships) LinkPartner(relationship->*partner, index, links);
}

// A record gets room for links only from an element that has relationships of these kinds.
void LinkToElements(const IfcElement& source, const ElementIndex& index, TIfcElemImpl& record) {
  const bool hasNone = source.m_HasCoverings.empty() && source.m_ConnectedTo.empty() &&
                       source.m_ConnectedFrom.empty() && source.m_InterferesElements.empty() &&
                       source.m_IsInterferedByElements.empty() && source.m_FillsVoids.empty();
  if (hasNone) return;
  ElementLinkSet& links = record.EditLinks();
  LinkPartners(source.m_HasCoverings, &IfcRelCoversBldgElements::m_RelatedCoverings, index, links.Coverings);
  // Each side stores the opposite end of the relationship. If A is the relating and B the related
  // element, A gets B in ConnectedTo and B gets A in ConnectedFrom; the interference lists work
  // the same way.
  LinkPartners(source.m_ConnectedTo, &IfcRelConnectsElements::m_RelatedElement, index, links.ConnectedTo);
  LinkPartners(source.m_ConnectedFrom, &IfcRelConnectsElements::m_RelatingElement, index, links.ConnectedFrom);
  LinkPartners(source.m_InterferesElements, &IfcRelInterferesElements::m_RelatedElement, index, links.Interferes);
  LinkPartners(source.m_IsInterferedByElements, &IfcRelInterferesElements::m_RelatingElement, index,
               links.InterferedBy);

  // FillsVoids is a single link, so the openings are gathered in a list first. If two of them are
  // in the index the later one is taken; if none is, FillsVoids keeps its value.
  ElementLinks openings;
  LinkPartners(source.m_FillsVoids, &IfcRelFillsElement::m_RelatingOpeningElement, index, openings);
  if (!openings.empty()) links.FillsVoids = openings.back();
}

void LinkToNodes(const IfcElement& source, const NodeIndex& nodes, TIfcElemImpl& record) {
  if (source.m_ReferencedInStructures.empty() && source.m_ProvidesBoundaries.empty()) return;
  ElementLinkSet& links = record.EditLinks();
  LinkPartners(source.m_ReferencedInStructures, &IfcRelReferencedInSpatialStructure::m_RelatingStructure, nodes,
               links.ReferencedInStructures);
  // Written out because the relating space has to be narrowed to IfcSpace first. Anything else
  // becomes null there, which LinkPartner passes over.
  for (const IfcRelSpaceBoundary* boundary : source.m_ProvidesBoundaries) {
    LinkPartner(As<IfcSpace>(boundary->m_RelatingSpace), nodes, links.ProvidesBoundaries);
  }
}

}  // namespace

// Needs the open file, as the links are read from its relationships. They are appended to what the
// records already hold; nothing is emptied beforehand.
void IfcProjectTree::LoadInverses() {
  if (!IsOpen()) return;
  const ElementIndex index = IndexElements();
  UpdateElementInverses(index);
  UpdateStructInverses(index);
  InversesLoaded = true;
}

// Works on the records alone and so does not ask for an open file.
void IfcProjectTree::ClearInverses() {
  for (const ProjectNode& node : Structures()) RecordAccess::Of(node.data)->Clear();
  for (const auto& element : Elements) {
    TIfcElemImpl* record = RecordAccess::Of(*element);
    if (!record) continue;
    record->Clear();
    // Without this test, EditLinks would make room for links in a record only for it to be
    // emptied.
    if (!record->HasLinks()) continue;
    record->EditLinks().Interferes.clear();
    record->EditLinks().InterferedBy.clear();
  }
  InversesLoaded = false;
}

void IfcProjectTree::UpdateElementInverses(const ElementIndex& index) {
  NodeIndex nodes;
  // An object with several parents has several nodes with one GlobalId. The first one met enters
  // the index, so the links from elements to structures lead to that node alone.
  for (const ProjectNode& node : Structures()) nodes.try_emplace(node.data.globalId(), &node);

  for (const auto& element : Elements) {
    TIfcElemImpl* record = RecordAccess::Of(*element);
    // Copied elements have no source entity and keep the links that were redirected during
    // copying.
    if (!record || !record->SourceElement) continue;
    LinkToElements(*record->SourceElement, index, *record);
    LinkToNodes(*record->SourceElement, nodes, *record);
  }
}

// Visits every node, repeats included. A space that stands in the tree twice gets its Boundary
// list in both nodes, whereas the elements around it name only the first in ProvidesBoundaries.
void IfcProjectTree::UpdateStructInverses(const ElementIndex& index) {
  for (const ProjectNode& node : Structures()) {
    TIfcStructImpl& record = *RecordAccess::Of(node.data);
    if (const auto* structure = As<IfcSpatialStructureElement>(record.SourceObject)) {
      LinkPartners(structure->m_ReferencesElements, &IfcRelReferencedInSpatialStructure::m_RelatedElements, index,
                   record.ReferencesElements);
    }
    // A space is a spatial structure element as well, so it passes through both branches. Nodes of
    // other kinds, such as the project or a grid, get no links here.
    if (const auto* space = As<IfcSpace>(record.SourceObject)) {
      LinkPartners(space->m_HasCoverings, &IfcRelCoversSpaces::m_RelatedCoverings, index, record.Coverings);
      LinkPartners(space->m_BoundedBy, &IfcRelSpaceBoundary::m_RelatedBuildingElement, index, record.Boundary);
    }
  }
}

}  // namespace ifcapi
