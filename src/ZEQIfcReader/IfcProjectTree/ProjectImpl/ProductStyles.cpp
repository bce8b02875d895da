/*
 * Finds the styles that a product takes from its materials, its type or the catalogue.
 * getProductStylesTable runs the steps of a StyleSearch in order of precedence until one makes the
 * table longer. The steps share the table and m_firstUnstyled, which the material steps set and
 * InCatalogue reads, so the catalogue has to come last. The free functions reduce a material
 * definition to a single material; only a constituent set that belongs to the product itself is
 * read in full.
 */
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcStyleUtils.h"
#include "ifc/classes/IfcMaterial.h"
#include "ifc/classes/IfcMaterialConstituent.h"
#include "ifc/classes/IfcMaterialConstituentSet.h"
#include "ifc/classes/IfcMaterialLayer.h"
#include "ifc/classes/IfcMaterialLayerSet.h"
#include "ifc/classes/IfcMaterialLayerSetUsage.h"
#include "ifc/classes/IfcMaterialProfile.h"
#include "ifc/classes/IfcMaterialProfileSet.h"
#include "ifc/classes/IfcMaterialProfileSetUsage.h"
#include "ifc/classes/IfcProduct.h"
#include "ifc/classes/IfcRelAssociatesMaterial.h"
#include "ifc/classes/IfcRelDefinesByType.h"
#include "ifc/classes/IfcRepresentation.h"
#include "ifc/classes/IfcRepresentationMap.h"
#include "ifc/classes/IfcStyledItem.h"
#include "ifc/classes/IfcTypeProduct.h"

namespace ifcapi {
namespace {

template <class Part>
const IfcMaterial* MaterialOf(const Part* part) {
  return part ? part->m_Material : nullptr;
}

// The one material that stands for a definition. Subclasses, such as layers with offsets, give none.
const IfcMaterial* MaterialOfDefinition(const BuildingEntity* definition) {
  switch (ifc::TypeOf(definition)) {
    case ifc::Type::IfcMaterial: return As<IfcMaterial>(definition);
    case ifc::Type::IfcMaterialLayer: return MaterialOf(As<IfcMaterialLayer>(definition));
    case ifc::Type::IfcMaterialLayerSet: return MaterialOf(As<IfcMaterialLayerSet>(definition)->m_MaterialLayers[0]);
    case ifc::Type::IfcMaterialProfile: return MaterialOf(As<IfcMaterialProfile>(definition));
    case ifc::Type::IfcMaterialProfileSet:
      return MaterialOf(As<IfcMaterialProfileSet>(definition)->m_MaterialProfiles[0]);
    case ifc::Type::IfcMaterialConstituent: return MaterialOf(As<IfcMaterialConstituent>(definition));
    case ifc::Type::IfcMaterialConstituentSet:
      return MaterialOf(As<IfcMaterialConstituentSet>(definition)->m_MaterialConstituents[0]);
    default: return nullptr;
  }
}

// Through a usage the last layer stands for the set, whereas MaterialOfDefinition takes the first:
// layers A, B, C give C here and A there. No set, or an empty one, gives null.
const IfcMaterial* MaterialOfLastLayer(const IfcMaterialLayerSet* set) {
  if (!set || set->m_MaterialLayers.empty()) return nullptr;
  return MaterialOf(set->m_MaterialLayers[set->m_MaterialLayers.size() - 1]);
}

// A product, unlike a type, may refer to its materials through a usage.
const IfcMaterial* MaterialOfProduct(const BuildingEntity* selected) {
  // Only the exact usage classes are unwrapped. Any other usage falls through to
  // MaterialOfDefinition, which has no case for it and gives null.
  if (IsExactly<IfcMaterialLayerSetUsage>(selected)) {
    return MaterialOfLastLayer(As<IfcMaterialLayerSetUsage>(selected)->m_ForLayerSet);
  }
  if (IsExactly<IfcMaterialProfileSetUsage>(selected)) {
    return MaterialOfDefinition(As<IfcMaterialProfileSetUsage>(selected)->m_ForProfileSet);
  }
  return MaterialOfDefinition(selected);
}

// Null for an association that is not about materials. The search carries on with it as a null
// material, which adds nothing.
const BuildingEntity* RelatingMaterial(const IfcRelAssociates* association) {
  const auto* materialAssociation = As<IfcRelAssociatesMaterial>(association);
  return materialAssociation ? materialAssociation->m_RelatingMaterial : nullptr;
}

// Each step tells whether the table has grown, which ends the search.
class StyleSearch {
 public:
  // The table may already hold styles of other origin, so growth is measured from its size at the
  // start: with 2 entries on arrival, only a third one ends the search.
  explicit StyleSearch(IfcStylesTable& table) : m_table(table), m_initialSize(table.styles.size()) {}

  bool InMaterialsOf(const IfcProduct& product) {
    for (const IfcRelAssociates* association : product.m_HasAssociations) {
      const BuildingEntity* selected = RelatingMaterial(association);
      const auto* constituents = As<IfcMaterialConstituentSet>(selected);
      // Only here do constituents keep their names. The constituent set of a type goes through
      // MaterialOfDefinition instead, which takes just the first constituent's material.
      if (constituents ? InConstituents(*constituents) : InMaterial(MaterialOfProduct(selected))) return true;
    }
    return false;
  }

  bool InTypesOf(const IfcProduct& product) {
    for (const IfcRelDefinesByType* relation : product.m_IsTypedBy) {
      const auto* type = As<IfcTypeProduct>(relation->m_RelatingType);
      // Both sources of one type are tried before the next relation, so the maps of the first type
      // win over the materials of a second.
      if (type && (InMaterialsOf(*type) || InRepresentationMaps(*type))) return true;
    }
    return false;
  }

  void InCatalogue(const StyleCatalogue& catalogue) {
    const std::string_view name = m_firstUnstyled ? *m_firstUnstyled->m_Name : std::string_view();
    // Without a material, or with one whose name is empty, there is nothing to look up. Otherwise
    // all entries under the name are added, not just the first.
    if (name.empty()) return;
    for (auto [entry, end] = catalogue.equal_range(name); entry != end; ++entry) {
      m_table.styles.push_back({.type = entry->second.kind, .id = entry->second.id});
    }
  }

 private:
  bool HasGrown() const { return m_table.styles.size() > m_initialSize; }

  bool InMaterial(const IfcMaterial* material) {
    getMaterialStylesTable(material, m_table);
    // This also records a material that has styles, but then the search ends and InCatalogue is
    // not reached. A null material leaves the field null, so that a later one can still fill it.
    if (!m_firstUnstyled) m_firstUnstyled = material;
    return HasGrown();
  }

  bool InConstituents(const IfcMaterialConstituentSet& set) {
    for (const IfcMaterialConstituent* constituent : set.m_MaterialConstituents) {
      // An index, because appending may move the vector's elements. If 2 styles were there and
      // this constituent adds 3, entries 2 to 4 get its name and the earlier ones keep theirs.
      const std::size_t first = m_table.styles.size();
      getMaterialStylesTable(constituent->m_Material, m_table);
      for (auto& style : std::span(m_table.styles).subspan(first)) style.materialName = *constituent->m_Name;
    }
    // Tested only after the loop, so that the styles of all constituents are collected.
    return HasGrown();
  }

  bool InMaterialsOf(const IfcTypeProduct& type) {
    for (const IfcRelAssociates* association : type.m_HasAssociations) {
      if (InMaterial(MaterialOfDefinition(RelatingMaterial(association)))) return true;
    }
    return false;
  }

  bool InRepresentationMaps(const IfcTypeProduct& type) {
    for (const IfcRepresentationMap* map : type.m_RepresentationMaps) {
      if (!map->m_MappedRepresentation) continue;
      // Items that are no styled items are cast to null and add nothing. Every map is read before
      // growth is tested.
      for (const auto* item : map->m_MappedRepresentation->m_Items) getStylesTable(As<IfcStyledItem>(item), m_table);
    }
    return HasGrown();
  }

  IfcStylesTable& m_table;
  const std::size_t m_initialSize;
  const IfcMaterial* m_firstUnstyled = nullptr;
};

}  // namespace

void getProductStylesTable(const IfcProduct* product, const StyleCatalogue& catalogue, IfcStylesTable& table) {
  if (!product) return;
  StyleSearch search(table);
  if (!search.InMaterialsOf(*product) && !search.InTypesOf(*product)) search.InCatalogue(catalogue);
}

}  // namespace ifcapi
