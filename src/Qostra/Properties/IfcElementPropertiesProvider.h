#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Qostra/Properties/IfcUnitsHolder.h"
#include "Qostra/Properties/PropertyAddStrategy.h"
#include "ifc/Entity.h"

namespace Qostra {

// A set without properties that has the root's name, description and class.
IfcElementPropertySet create_element_property_set(const IfcRoot* root);

// Turns what a model says about an element or structure into named sets of typed values. Every property passes the
// given policy, which decides by the property alone. Unless noted, entities must not be null. The model must live as
// long as the provider, and one provider serves one thread at a time.
class IfcElementPropertiesProvider {
 public:
  using NamedTexts = std::vector<std::pair<std::string, std::string>>;

  explicit IfcElementPropertiesProvider(std::shared_ptr<const IfcUnitsHolder> units) : m_units(std::move(units)) {}

  // The attributes, property sets, quantities and materials of the object and its type; none for null.
  PropertySetMap getElementProperties(const IfcObjectDefinition* definition, PropertyAddStrategy& policy);

  // "Pset_GeometryInformation" with the location relative to the parent placement; none without product or placement.
  std::optional<IfcElementPropertySet> getLocationElementProperties(const IfcProduct* product,
                                                                    PropertyAddStrategy& policy) const;

  // "TrueNorth" with the given texts; none without a project.
  std::optional<IfcElementPropertySet> getTrueNorthElementProperties(const IfcProject* project,
                                                                     const NamedTexts& values,
                                                                     PropertyAddStrategy& policy) const;

  // The steps of getElementProperties. They collect their sets in the working map, which it empties and takes away.
  const PropertySetMap& workingMap() const { return m_sets; }
  void fillElementSpecificProperties(const IfcObjectDefinition* definition, PropertyAddStrategy& policy);
  void fillObjectProperties(const IfcObject* object, PropertyAddStrategy& policy);
  // Adds what the type defines, but replaces no value that is there.
  void fillTypeProperties(const IfcObject* object, PropertyAddStrategy& policy);
  // Both merge into a set of the same name.
  void fillPropertySets(const IfcPropertySet* propertySet, PropertyAddStrategy& policy);
  void fillQuantities(const IfcElementQuantity* quantitySet, PropertyAddStrategy& policy);
  // The object's own materials, or else those of its type.
  void fillElementMaterials(const IfcObjectDefinition* definition, PropertyAddStrategy& policy);
  void addPostAddress(const IfcPostalAddress* address, std::string setName, PropertyAddStrategy& policy);

  // Each takes null too and gives the number of sets built. A set whose name is taken is dropped, but counts.
  int addMaterialSelect(const BuildingEntity* select, PropertyAddStrategy& policy);
  int addMaterial(const IfcMaterial* material, std::string setName, PropertyAddStrategy& policy);
  int addMaterialList(const IfcMaterialList* list, PropertyAddStrategy& policy);
  int addMaterialLayerSet(const IfcMaterialLayerSet* set, PropertyAddStrategy& policy);
  int addMaterialProfileSet(const IfcMaterialProfileSet* set, PropertyAddStrategy& policy);
  int addMaterialConstituentSet(const IfcMaterialConstituentSet* set, PropertyAddStrategy& policy);
  void addMaterialProperties(const IfcMaterialDefinition* definition, IfcElementPropertySet& set,
                             PropertyAddStrategy& policy) const;

  // With the code of `ownUnit` if given, else the project's unit for the value's class; a text takes only its own
  // unit. Entities, enumerations and lists give a record without a value, and so without a unit.
  IfcElementProperty createElementProperty(std::string name, const ifc::Value& value,
                                           const BuildingEntity* ownUnit = nullptr) const;
  IfcElementProperty createQuantityProperty(std::string_view prefix, const IfcPhysicalQuantity* quantity) const;
  void addAttribute(std::string_view name, const ifc::Value& value, IfcElementPropertySet& set,
                    PropertyAddStrategy& policy) const;
  // Single, bounded and reference values; any other property, and null, adds nothing.
  void addProperty(const IfcProperty* property, std::string_view prefix, IfcElementPropertySet& set,
                   PropertyAddStrategy& policy) const;

 private:
  // Unfolds one level of complex properties.
  void addProperties(ifc::List<const IfcProperty*> properties, IfcElementPropertySet& set,
                     PropertyAddStrategy& policy) const;
  void addAttributes(const BuildingEntity& entity, IfcElementPropertySet& set, PropertyAddStrategy& policy) const;
  int addAssociatedMaterials(const IfcObjectDefinition& definition, PropertyAddStrategy& policy);
  // As fillPropertySets, for a definition that several objects share: it is made once for them.
  void fillSharedPropertySets(const IfcPropertySet* propertySet, PropertyAddStrategy& policy);
  // The sets of the type's property sets, which its objects share.
  const PropertySetMap& typeSets(const IfcTypeObject& type, PropertyAddStrategy& policy);
  // The sets of a material select, which its objects share, and their number.
  struct MaterialSets {
    PropertySetMap sets;
    int count = 0;
  };
  const MaterialSets& materialSets(const BuildingEntity* select, PropertyAddStrategy& policy);
  // As addMaterialSelect, for a select that several objects may share: its sets are made once for them.
  int addSharedMaterialSelect(const BuildingEntity* select, PropertyAddStrategy& policy);
  void forgetSharedUnlessMadeBy(const PropertyAddStrategy& policy);
  void makeRoomForShared(std::size_t propertyCount);
  template <class Item>
  int addMaterialItems(ifc::List<const Item*> items, const char* namePrefix, PropertyAddStrategy& policy);

  std::shared_ptr<const IfcUnitsHolder> m_units;
  PropertySetMap m_sets;
  // What was made for one object and serves others, by a policy of one class: the sets of shared definitions, of
  // types and of materials, with the number of their properties.
  std::unordered_map<const IfcPropertySet*, IfcElementPropertySet> m_sharedSets;
  std::unordered_map<const IfcTypeObject*, PropertySetMap> m_typeSets;
  std::unordered_map<const BuildingEntity*, MaterialSets> m_materialSets;
  std::unordered_set<const BuildingEntity*> m_seenSelects;
  std::optional<std::type_index> m_sharedPolicy;
  std::size_t m_sharedCount = 0;
};

}  // namespace Qostra
