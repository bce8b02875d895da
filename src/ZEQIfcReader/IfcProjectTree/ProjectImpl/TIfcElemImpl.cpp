#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcElemImpl.h"

#include "ifc/classes/IfcElement.h"

namespace ifcapi {
namespace {

constexpr std::string_view kRecordKind = "TIfcElement";

void AddRepresentation(const IfcRepresentation* representation, TIfcElemImpl& element) {
  TIfcRepresentation& record = element.IfcRepresentations.emplace_back(DescribeRepresentation(*representation));
  AddItemsToRepresentation(representation, record);
  element.IsUniq = record.MappedItems.empty() && !record.MapSource && !record.Items.empty();
}

}  // namespace

TIfcElemImpl::TIfcElemImpl(const IfcElement* element, ErrorList* errors)
    : IsConnectionRealization(!element->m_IsConnectionRealization.empty()), SourceElement(element) {
  for (const IfcRepresentation* representation : RepresentationsOf(*element)) {
    if (Is3DRepresentation(*representation)) AddRepresentation(representation, *this);
  }
  ReadObject(*element, element, kRecordKind, errors);
}

TIfcElemImpl::TIfcElemImpl(const IfcProduct* product, ErrorList* errors) {
  for (const IfcRepresentation* representation : RepresentationsOf(*product)) AddRepresentation(representation, *this);
  ReadObject(*product, product, kRecordKind, errors);
}

void TIfcElemImpl::Clear() {
  if (!HasLinks()) return;
  ElementLinkSet& links = EditLinks();
  links.FillsVoids.reset();
  links.ReferencedInStructures.clear();
  links.ProvidesBoundaries.clear();
  links.ConnectedFrom.clear();
  links.ConnectedTo.clear();
  links.Coverings.clear();
}

}  // namespace ifcapi
