// One property set for each material, layer, profile or constituent of an element.
#include "Qostra/Properties/IfcElementPropertiesProvider.h"
#include "ZEQIfcReader/IfcReaderOS/TypeObject.h"
#include "ifc/classes/IfcMaterial.h"
#include "ifc/classes/IfcMaterialConstituent.h"
#include "ifc/classes/IfcMaterialConstituentSet.h"
#include "ifc/classes/IfcMaterialLayerSet.h"
#include "ifc/classes/IfcMaterialLayerSetUsage.h"
#include "ifc/classes/IfcMaterialLayerWithOffsets.h"
#include "ifc/classes/IfcMaterialList.h"
#include "ifc/classes/IfcMaterialProfileSet.h"
#include "ifc/classes/IfcMaterialProfileSetUsage.h"
#include "ifc/classes/IfcMaterialProfileWithOffsets.h"
#include "ifc/classes/IfcMaterialProperties.h"
#include "ifc/classes/IfcRelAssociatesMaterial.h"

namespace Qostra {
namespace {

// Turns a constituent's fraction into a percentage: 0.25 is written as 25.
constexpr double kPercent = 100;

// Builds one material set. An attribute that is not set adds nothing.
class MaterialSetWriter {
 public:
  // The set takes the class of the source, so for a layer it names the layer's class and not that
  // of its material. The units and the policy are held by reference and must outlive the writer.
  MaterialSetWriter(std::string name, const BuildingEntity& source, const IfcUnitsHolder& units,
                    PropertyAddStrategy& policy)
      : m_set{.name = std::move(name), .className = source.className()}, m_units(units), m_policy(policy) {}

  // Open to changes so that addMaterialProperties can add to the set before it is stored.
  IfcElementPropertySet& set() { return m_set; }

  void Write(const IfcMaterial& material) {
    AddText("Name", material.m_Name);
    AddText("Category", material.m_Category);
  }

  void Write(const IfcMaterialLayer& layer) {
    // Relies on the layer having a material, as do the profile and constituent versions;
    // addMaterialItems skips items without one.
    AddText("Name", layer.m_Material->m_Name);
    if (layer.m_LayerThickness) AddLength("LayerThickness", *layer.m_LayerThickness);
    if (const auto* shifted = As<IfcMaterialLayerWithOffsets>(&layer)) {
      AddText("OffsetDirection", shifted->m_OffsetDirection);
      AddOffsets("OffsetValues 1", shifted->m_OffsetValues);
    }
  }

  void Write(const IfcMaterialProfile& profile) {
    AddText("Name", profile.m_Material->m_Name);
    if (profile.m_Priority) Add({"Priority", 0, *profile.m_Priority});
    AddText("Category", profile.m_Category);
    // Unlike a layer's, this name has no blank; hosts know it so.
    if (const auto* shifted = As<IfcMaterialProfileWithOffsets>(&profile))
      AddOffsets("OffsetValues1", shifted->m_OffsetValues);
  }

  void Write(const IfcMaterialConstituent& constituent) {
    AddText("Name", constituent.m_Material->m_Name);
    if (constituent.m_Fraction) Add({"Fraction", 0, *constituent.m_Fraction * kPercent});
    AddText("Category", constituent.m_Category);
  }

  // The first set of a name wins, and a later one is dropped. Storing moves the set out of the
  // writer, so this must be the last call on it.
  void StoreUnlessTaken(PropertySetMap& sets) {
    if (const auto [entry, isNew] = sets.try_emplace(m_set.name); isNew) entry->second = std::move(m_set);
  }

 private:
  // Each property passes the policy here, so one with an empty text may still be refused.
  void Add(IfcElementProperty&& property) { m_policy.Move(std::move(property), m_set); }

  // An unset value is left out before the policy sees it, even if that policy takes valueless
  // properties.
  void AddText(const char* name, const ifc::Value& value) {
    if (value) Add({name, value.toString()});
  }

  // The number goes in as the model has it, labelled with the project's length unit; nothing is
  // converted.
  void AddLength(const char* name, double length) { Add({name, m_units.getUnit("IfcLengthMeasure"), length}); }

  // A single offset writes only the first property, and offsets after the second are ignored.
  void AddOffsets(const char* firstName, ifc::List<double> offsets) {
    if (!offsets.empty()) AddLength(firstName, offsets[0]);
    if (offsets.size() > 1) AddLength("OffsetValues 2", offsets[1]);
  }

  IfcElementPropertySet m_set;
  const IfcUnitsHolder& m_units;
  PropertyAddStrategy& m_policy;
};

}  // namespace

// Only items with a material are counted, so the numbers have no gaps: if the second of three
// layers has none, the sets are "Material Layer 1" and "Material Layer 2" and the result is 2. An
// item counts even if its set name was already taken.
template <class Item>
int IfcElementPropertiesProvider::addMaterialItems(ifc::List<const Item*> items, const char* namePrefix,
                                                   PropertyAddStrategy& policy) {
  int count = 0;
  for (const Item* item : items) {
    if (!item->m_Material) continue;
    MaterialSetWriter writer(namePrefix + std::to_string(++count), *item, *m_units, policy);
    writer.Write(*item);
    // Runs after Write, so a material property named like an attribute, such as "Name", replaces
    // that attribute's value in its place.
    addMaterialProperties(item->m_Material, writer.set(), policy);
    writer.StoreUnlessTaken(m_sets);
  }
  return count;
}

// A product's own materials take precedence, and its type is asked only when they yield a count of
// 0. Objects that are not products go straight to their type.
void IfcElementPropertiesProvider::fillElementMaterials(const IfcObjectDefinition* definition,
                                                        PropertyAddStrategy& policy) {
  if (Is<IfcProduct>(definition) && addAssociatedMaterials(*definition, policy) > 0) return;
  const IfcTypeObject* type = ZEQ::TypeObjectOf(As<IfcObject>(definition));
  if (Is<IfcTypeProduct>(type)) addAssociatedMaterials(*type, policy);
}

int IfcElementPropertiesProvider::addAssociatedMaterials(const IfcObjectDefinition& definition,
                                                         PropertyAddStrategy& policy) {
  int count = 0;
  for (const IfcRelAssociates* association : definition.m_HasAssociations) {
    const auto* materials = As<IfcRelAssociatesMaterial>(association);
    if (materials) count += addSharedMaterialSelect(materials->m_RelatingMaterial, policy);
  }
  return count;
}

// A select's sets have names of their own, so that they are alike for each object that has none of those names yet.
// They are kept from its second object on, since many selects serve one object alone.
int IfcElementPropertiesProvider::addSharedMaterialSelect(const BuildingEntity* select, PropertyAddStrategy& policy) {
  forgetSharedUnlessMadeBy(policy);
  // The first object to use a select gets its sets built straight into m_sets. The second has them
  // built again by materialSets, which keeps them, and later objects get copies for as long as
  // they are kept.
  if (m_seenSelects.insert(select).second) return addMaterialSelect(select, policy);
  const MaterialSets& made = materialSets(select, policy);
  // The kept sets are copied, not moved, since further objects need them. Names that the object
  // already has stay as they are.
  for (const auto& [name, set] : made.sets) m_sets.try_emplace(name, set);
  // The count is that of the select, not of the sets copied, so a select whose names were all
  // taken still keeps fillElementMaterials from turning to the type.
  return made.count;
}

const IfcElementPropertiesProvider::MaterialSets& IfcElementPropertiesProvider::materialSets(
    const BuildingEntity* select, PropertyAddStrategy& policy) {
  forgetSharedUnlessMadeBy(policy);
  if (const auto made = m_materialSets.find(select); made != m_materialSets.end()) return made->second;
  // A separate provider starts without sets, so no name is taken yet and the kept result does not
  // depend on the object at hand.
  IfcElementPropertiesProvider ofSelect(m_units);
  const int count = ofSelect.addMaterialSelect(select, policy);
  std::size_t propertyCount = 0;
  for (const auto& [name, set] : ofSelect.m_sets) propertyCount += set.properties.size();
  // Room is made before the new entry goes in, so that this step cannot touch the entry whose
  // reference is returned.
  makeRoomForShared(propertyCount);
  return m_materialSets.emplace(select, MaterialSets{std::move(ofSelect.m_sets), count}).first->second;
}

// Returns how many materials or items the select supplied. A usage is unwrapped to the set it
// refers to, so its own attributes are not written. Any type not listed gives 0.
int IfcElementPropertiesProvider::addMaterialSelect(const BuildingEntity* select, PropertyAddStrategy& policy) {
  using ifc::Type;
  switch (ifc::TypeOf(select)) {
    case Type::IfcMaterial: return addMaterial(As<IfcMaterial>(select), "Material", policy);
    case Type::IfcMaterialList: return addMaterialList(As<IfcMaterialList>(select), policy);
    case Type::IfcMaterialLayerSet: return addMaterialLayerSet(As<IfcMaterialLayerSet>(select), policy);
    case Type::IfcMaterialProfileSet: return addMaterialProfileSet(As<IfcMaterialProfileSet>(select), policy);
    case Type::IfcMaterialConstituentSet:
      return addMaterialConstituentSet(As<IfcMaterialConstituentSet>(select), policy);
    case Type::IfcMaterialLayerSetUsage:
      return addMaterialLayerSet(As<IfcMaterialLayerSetUsage>(select)->m_ForLayerSet, policy);
    case Type::IfcMaterialProfileSetUsage:
      return addMaterialProfileSet(As<IfcMaterialProfileSetUsage>(select)->m_ForProfileSet, policy);
    default: return 0;
  }
}

// Returns 1 for any material, even if its set was dropped because the name was taken.
int IfcElementPropertiesProvider::addMaterial(const IfcMaterial* material, std::string setName,
                                              PropertyAddStrategy& policy) {
  if (!material) return 0;
  MaterialSetWriter writer(std::move(setName), *material, *m_units, policy);
  writer.Write(*material);
  addMaterialProperties(material, writer.set(), policy);
  writer.StoreUnlessTaken(m_sets);
  return 1;
}

int IfcElementPropertiesProvider::addMaterialList(const IfcMaterialList* list, PropertyAddStrategy& policy) {
  if (!list) return 0;
  int count = 0;
  // The number follows the position in the list, and a null entry uses one up too: with the second
  // of three null, the sets are "Material 1" and "Material 3" and the result is 3.
  for (const IfcMaterial* material : list->m_Materials)
    addMaterial(material, "Material " + std::to_string(++count), policy);
  return count;
}

int IfcElementPropertiesProvider::addMaterialLayerSet(const IfcMaterialLayerSet* set, PropertyAddStrategy& policy) {
  return set ? addMaterialItems(set->m_MaterialLayers, "Material Layer ", policy) : 0;
}

int IfcElementPropertiesProvider::addMaterialProfileSet(const IfcMaterialProfileSet* set, PropertyAddStrategy& policy) {
  return set ? addMaterialItems(set->m_MaterialProfiles, "Material Profile ", policy) : 0;
}

int IfcElementPropertiesProvider::addMaterialConstituentSet(const IfcMaterialConstituentSet* set,
                                                            PropertyAddStrategy& policy) {
  return set ? addMaterialItems(set->m_MaterialConstituents, "Material Constituent ", policy) : 0;
}

// Adds to the set it is given and leaves m_sets alone. Of two accepted properties with the same
// name, the later one's value remains, in the earlier one's place.
void IfcElementPropertiesProvider::addMaterialProperties(const IfcMaterialDefinition* definition,
                                                         IfcElementPropertySet& set,
                                                         PropertyAddStrategy& policy) const {
  if (!definition) return;
  for (const IfcMaterialProperties* properties : definition->m_HasProperties)
    addProperties(properties->m_Properties, set, policy);
}

}  // namespace Qostra
