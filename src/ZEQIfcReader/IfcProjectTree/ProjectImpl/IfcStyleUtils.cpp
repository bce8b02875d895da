/*
 * Collects the styles that apply to a representation item, from the item itself, from its material
 * or from the shape aspect it belongs to. The first two unpack styled items into a table; the
 * aspect route instead picks one entry out of a material table that the caller has already filled,
 * matching the aspect's name with the constituent's.
 */
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcStyleUtils.h"

#include <algorithm>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "ZEQKernel/TextUtils.h"
#include "ifc/classes/IfcMaterial.h"
#include "ifc/classes/IfcMaterialDefinitionRepresentation.h"
#include "ifc/classes/IfcPresentationStyleAssignment.h"
#include "ifc/classes/IfcShapeAspect.h"
#include "ifc/classes/IfcShapeModel.h"
#include "ifc/classes/IfcStyledItem.h"

namespace ifcapi {
namespace {

// Entries that are none of the four style kinds are dropped here, so tables hold no UNDEFINED
// entry from this path.
void AddStyle(const BuildingObject* style, IfcStylesTable& table) {
  IfcStylesTable::StyleInfo info = getTypeOfStyle(style);
  if (info.type != IfcType::UNDEFINED) table.styles.push_back(std::move(info));
}

}  // namespace

IfcStylesTable::StyleInfo getTypeOfStyle(const BuildingObject* style) {
  const bool isStyle =
      Is<IfcSurfaceStyle>(style) || Is<IfcCurveStyle>(style) || Is<IfcFillAreaStyle>(style) || Is<IfcTextStyle>(style);
  if (!isStyle) return {};
  return {.type = TypeNumberOf(*style), .id = As<BuildingEntity>(style)->id()};
}

// Appends to the table, so that several styled items can be gathered in one; repeated styles are
// kept.
void getStylesTable(const IfcStyledItem* styledItem, IfcStylesTable& table) {
  if (!styledItem) return;
  for (const auto* entry : styledItem->m_Styles) {
    // An assignment is a wrapper around further styles, so it is opened one level; other entries
    // are styles themselves.
    if (const auto* assignment = As<IfcPresentationStyleAssignment>(entry)) {
      for (const auto* style : assignment->m_Styles) AddStyle(style, table);
    } else {
      AddStyle(entry, table);
    }
  }
}

IfcStylesTable getStylesTable(const IfcRepresentationItem* item, int& errors) {
  const IfcStyledItem* styledItem = item ? item->m_StyledByItem[0] : nullptr;
  if (!styledItem) return {};
  IfcStylesTable table{.name = ZEQ::DecodedOrUnknown(styledItem->m_Name.toString(), errors)};
  getStylesTable(styledItem, table);
  return table;
}

void getMaterialStylesTable(const IfcMaterial* material, IfcStylesTable& table) {
  if (!material || material->m_HasRepresentation.empty()) return;
  // Only the material's first definition representation is read.
  for (const IfcRepresentation* representation : material->m_HasRepresentation[0]->m_Representations) {
    if (!IsExactly<IfcStyledRepresentation>(representation)) continue;
    // An item of another class becomes null in the cast, which the callee ignores.
    for (const IfcRepresentationItem* item : representation->m_Items) getStylesTable(As<IfcStyledItem>(item), table);
  }
}

ShapeAspectIndex::ShapeAspectIndex(ShapeAspects aspects) {
  for (const IfcShapeAspect* aspect : aspects) {
    for (const IfcShapeModel* representation : aspect->m_ShapeRepresentations) {
      // An item listed by several aspects stays with the first one. The keys are addresses, so the
      // index is of use only while the model's items live.
      for (const IfcRepresentationItem* item : representation->m_Items) m_aspects.try_emplace(item, aspect);
    }
  }
}

const IfcShapeAspect* ShapeAspectIndex::Find(const IfcRepresentationItem* item) const {
  const auto found = m_aspects.find(item);
  return found == m_aspects.end() ? nullptr : found->second;
}

IfcStylesTable getStylesTableFromShapeAspect(const IfcRepresentationItem* item, const ShapeAspectIndex& aspects,
                                             const IfcStylesTable& materialTable) {
  const IfcShapeAspect* aspect = aspects.Find(item);
  const std::string_view name = aspect ? *aspect->m_Name : std::string_view();
  // An empty name must stop here: styles that come from no constituent have an empty material name
  // and would match it.
  if (name.empty()) return {};
  const auto style = std::ranges::find(materialTable.styles, name, &IfcStylesTable::StyleInfo::materialName);
  // The result has just the first matching style, and its table name stays empty.
  return style == materialTable.styles.end() ? IfcStylesTable() : IfcStylesTable{.styles = {*style}};
}

}  // namespace ifcapi
