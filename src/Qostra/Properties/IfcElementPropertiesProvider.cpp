/*
 * Collects the attributes, property sets, quantities and materials of a model object into sets
 * keyed by name. getElementProperties runs the fill steps over the working map m_sets and then
 * moves it out; the order matters, because the object's own values must be in place before the
 * type's defaults are added. Sets that several objects share are made once and copied from caches,
 * which stay valid for policies of one class and are emptied together when they grow too large.
 * Location and true north are built apart and do not touch the working map.
 */
#include "Qostra/Properties/IfcElementPropertiesProvider.h"

#include <algorithm>

#include "ZEQIfcReader/IfcReaderOS/TypeObject.h"
#include "ifc/classes/IfcAxis2Placement3D.h"
#include "ifc/classes/IfcCartesianPoint.h"
#include "ifc/classes/IfcElementQuantity.h"
#include "ifc/classes/IfcLocalPlacement.h"
#include "ifc/classes/IfcPhysicalComplexQuantity.h"
#include "ifc/classes/IfcPostalAddress.h"
#include "ifc/classes/IfcProduct.h"
#include "ifc/classes/IfcProject.h"
#include "ifc/classes/IfcPropertySet.h"
#include "ifc/classes/IfcRelDefinesByProperties.h"

namespace Qostra {
namespace {

constexpr char kInformationSet[] = "Pset_ElementInformation";

// The name as a key, so that looking it up makes no text.
const std::string& InformationSetKey() {
  static const std::string key = kInformationSet;
  return key;
}

IfcElementPropertySet CreateNamedSet(const IfcRoot& root, std::string name) {
  return {.name = std::move(name), .description = root.m_Description.toString(), .className = root.className()};
}

// Lets `fill` add to the set of the definition's name, which is made if need be and dropped if it has neither a name
// nor a property. Many models give an element two definitions of one name, its own and its type's.
template <class Fill>
void MergeDefinition(const IfcRoot& definition, size_t expectedCount, PropertySetMap& sets, Fill fill) {
  // The first definition of a name sets the description and class; later ones only contribute
  // properties.
  const auto [entry, isNew] = sets.try_emplace(definition.m_Name.toString());
  IfcElementPropertySet& set = entry->second;
  if (isNew) {
    set.name = entry->first;
    set.description = definition.m_Description.toString();
    set.className = definition.className();
  }
  set.properties.reserve(set.properties.size() + expectedCount);
  fill(set);
  // An unnamed set with properties stays, and so does a named one without any.
  if (set.name.empty() && set.properties.empty()) sets.erase(entry);
}

// Adds the sets and properties of `defaults` that `sets` lacks.
void AddDefaults(const PropertySetMap& defaults, PropertySetMap& sets) {
  // If the object's set has A = 1 and the namesake has A = 2 and B = 3, the result is A = 1 and B
  // = 3, under the object's description and class.
  for (const auto& [name, namesake] : defaults) {
    const auto [entry, isNew] = sets.try_emplace(name, namesake);
    if (isNew) continue;
    PropertyList& properties = entry->second.properties;
    for (const IfcElementProperty& property : namesake.properties) {
      // Append does not look for duplicates, so the search must come first.
      if (!properties.Find(property.name)) properties.Append(property);
    }
  }
}

// Gives an empty list if the placement is not a local one, has no 3D axes or lacks a location.
ifc::List<double> LocationOf(const IfcObjectPlacement* placement) {
  const auto* local = As<IfcLocalPlacement>(placement);
  const auto* axes = local ? As<IfcAxis2Placement3D>(local->m_RelativePlacement) : nullptr;
  return axes && axes->m_Location ? axes->m_Location->m_Coordinates : ifc::List<double>();
}

}  // namespace

IfcElementPropertySet create_element_property_set(const IfcRoot* root) {
  return CreateNamedSet(*root, root->m_Name.toString());
}

PropertySetMap IfcElementPropertiesProvider::getElementProperties(const IfcObjectDefinition* definition,
                                                                  PropertyAddStrategy& policy) {
  // The fill steps are public and may have left sets behind from calls of their own.
  m_sets.clear();
  if (!definition) return {};
  fillElementSpecificProperties(definition, policy);
  if (const auto* object = As<IfcObject>(definition)) {
    fillObjectProperties(object, policy);
    fillTypeProperties(object, policy);
  }
  fillElementMaterials(definition, policy);
  // Leaves the working map empty for the next object.
  return std::exchange(m_sets, {});
}

void IfcElementPropertiesProvider::fillElementSpecificProperties(const IfcObjectDefinition* definition,
                                                                 PropertyAddStrategy& policy) {
  const auto attributes = definition->getAttributes();
  IfcElementPropertySet set = CreateNamedSet(*definition, kInformationSet);
  set.properties.reserve(attributes.size());
  for (const auto& [name, value] : attributes) {
    // A postal address becomes a set of its own, named after the attribute, instead of a property
    // of the information set.
    if (const auto* address = As<IfcPostalAddress>(value)) {
      addPostAddress(address, std::string(name), policy);
    } else {
      addAttribute(name, value, set, policy);
    }
  }
  // Replaces a set of this name rather than merging with it. Once it is there, fillTypeProperties
  // leaves the attributes of the type out.
  m_sets.insert_or_assign(InformationSetKey(), std::move(set));
}

void IfcElementPropertiesProvider::fillObjectProperties(const IfcObject* object, PropertyAddStrategy& policy) {
  for (const IfcRelDefinesByProperties* relationship : object->m_IsDefinedBy) {
    const BuildingObject* definition = relationship->m_RelatingPropertyDefinition;
    if (const auto* properties = As<IfcPropertySet>(definition)) {
      // A definition with a single user is built directly, as keeping a copy would only take room
      // in the cache.
      if (relationship->m_RelatedObjects.size() > 1) {
        fillSharedPropertySets(properties, policy);
      } else {
        fillPropertySets(properties, policy);
      }
    }
    if (const auto* quantities = As<IfcElementQuantity>(definition)) fillQuantities(quantities, policy);
  }
}

// A set of a name that is not yet taken depends on the definition and the policy's class alone.
void IfcElementPropertiesProvider::fillSharedPropertySets(const IfcPropertySet* propertySet,
                                                          PropertyAddStrategy& policy) {
  // Must come before the lookup, since the kept sets hold what an earlier policy let through.
  forgetSharedUnlessMadeBy(policy);
  std::string name = propertySet->m_Name.toString();
  // With the name taken, the result of merging depends on this object's earlier sets, so it is
  // neither read from the cache nor kept.
  if (m_sets.contains(name)) return fillPropertySets(propertySet, policy);
  if (const auto made = m_sharedSets.find(propertySet); made != m_sharedSets.end()) {
    // An entry with neither name nor properties records that the definition yields no set, which
    // saves building it again.
    if (!made->second.name.empty() || !made->second.properties.empty()) m_sets.emplace(std::move(name), made->second);
    return;
  }
  fillPropertySets(propertySet, policy);
  const auto made = m_sets.find(name);
  const bool isDropped = made == m_sets.end();  // Having neither a name nor a property.
  // Room is made before the set is stored, because this call may empty the very map that receives
  // it. The iterator into m_sets is not affected.
  makeRoomForShared(isDropped ? 0 : made->second.properties.size());
  m_sharedSets.emplace(propertySet, isDropped ? IfcElementPropertySet() : made->second);
}

void IfcElementPropertiesProvider::fillTypeProperties(const IfcObject* object, PropertyAddStrategy& policy) {
  const IfcTypeObject* type = ZEQ::TypeObjectOf(object);
  if (!type) return;
  // Happens only if fillElementSpecificProperties has not run before: the set then carries the
  // object's name, description and class, but the attributes of the type.
  if (const auto [entry, isNew] = m_sets.try_emplace(InformationSetKey()); isNew) {
    entry->second = CreateNamedSet(*object, kInformationSet);
    addAttributes(*type, entry->second, policy);
  }
  AddDefaults(typeSets(*type, policy), m_sets);
}

const PropertySetMap& IfcElementPropertiesProvider::typeSets(const IfcTypeObject& type, PropertyAddStrategy& policy) {
  static const PropertySetMap kNone;
  if (type.m_HasPropertySets.empty()) return kNone;  // As some exporters give each object a type of its own.
  forgetSharedUnlessMadeBy(policy);
  if (const auto made = m_typeSets.find(&type); made != m_typeSets.end()) return made->second;
  // A second provider gives the type a working map of its own, so that its definitions merge with
  // each other and not with the sets of the current object.
  IfcElementPropertiesProvider ofType(m_units);
  for (const IfcPropertySetDefinition* definition : type.m_HasPropertySets) {
    // Only property sets are taken; other definitions of the type, such as quantities, are passed
    // over.
    if (const auto* properties = As<IfcPropertySet>(definition)) ofType.fillPropertySets(properties, policy);
  }
  std::size_t propertyCount = 0;
  for (const auto& [name, set] : ofType.m_sets) propertyCount += set.properties.size();
  // Must precede the emplace, as it may clear m_typeSets. The returned reference holds until the
  // caches are next cleared, so callers should use it at once.
  makeRoomForShared(propertyCount);
  return m_typeSets.emplace(&type, std::move(ofType.m_sets)).first->second;
}

void IfcElementPropertiesProvider::forgetSharedUnlessMadeBy(const PropertyAddStrategy& policy) {
  // Compares the classes of the policies, not the instances, so all instances of one class must
  // decide alike.
  if (m_sharedPolicy == typeid(policy)) return;
  m_sharedSets.clear();
  m_typeSets.clear();
  m_materialSets.clear();
  m_seenSelects.clear();
  m_sharedPolicy = typeid(policy);
  m_sharedCount = 0;
}

// Forgets all that was kept when it would hold too many properties.
void IfcElementPropertiesProvider::makeRoomForShared(std::size_t propertyCount) {
  constexpr std::size_t kKeptProperties = 1 << 16;
  // The extra one makes entries without properties count too, so that they cannot pile up without
  // limit.
  m_sharedCount += propertyCount + 1;
  if (m_sharedCount <= kKeptProperties) return;
  m_sharedSets.clear();
  m_typeSets.clear();
  m_materialSets.clear();
  m_seenSelects.clear();
  // Counts only the newcomer, which the caller stores next. With 65,000 counted and 600 properties
  // to come, 65,601 exceeds 65,536, so everything is dropped and the count restarts at 601. A
  // newcomer above the limit by itself is still kept, until the next call.
  m_sharedCount = propertyCount + 1;
}

void IfcElementPropertiesProvider::fillPropertySets(const IfcPropertySet* propertySet, PropertyAddStrategy& policy) {
  const auto properties = propertySet->m_HasProperties;
  MergeDefinition(*propertySet, properties.size(), m_sets,
                  [&](IfcElementPropertySet& set) { addProperties(properties, set, policy); });
}

void IfcElementPropertiesProvider::fillQuantities(const IfcElementQuantity* quantitySet, PropertyAddStrategy& policy) {
  MergeDefinition(*quantitySet, quantitySet->m_Quantities.size(), m_sets, [&](IfcElementPropertySet& set) {
    for (const IfcPhysicalQuantity* quantity : quantitySet->m_Quantities) {
      if (const auto* complex = As<IfcPhysicalComplexQuantity>(quantity)) {
        // Members of a complex quantity named "Layer" get the prefix "Layer::", which keeps them
        // apart from plain quantities of the same name. Only one level is unfolded.
        const std::string prefix = complex->m_Name.toString() + "::";
        for (const auto* member : complex->m_HasQuantities) policy.Move(createQuantityProperty(prefix, member), set);
      } else {
        policy.Move(createQuantityProperty("", quantity), set);
      }
    }
  });
}

void IfcElementPropertiesProvider::addPostAddress(const IfcPostalAddress* address, std::string setName,
                                                  PropertyAddStrategy& policy) {
  IfcElementPropertySet set{.name = setName, .className = address->className()};
  addAttributes(*address, set, policy);
  // An address that yields no property leaves no set; otherwise it replaces any set of that name.
  if (!set.properties.empty()) m_sets[std::move(setName)] = std::move(set);
}

void IfcElementPropertiesProvider::addAttributes(const BuildingEntity& entity, IfcElementPropertySet& set,
                                                 PropertyAddStrategy& policy) const {
  for (const auto& [name, value] : entity.getAttributes()) addAttribute(name, value, set, policy);
}

std::optional<IfcElementPropertySet> IfcElementPropertiesProvider::getLocationElementProperties(
    const IfcProduct* product, PropertyAddStrategy& policy) const {
  if (!product || !product->m_ObjectPlacement) return std::nullopt;
  constexpr const char* kAxes[] = {"X", "Y", "Z"};
  IfcElementPropertySet set = CreateNamedSet(*product, "Pset_GeometryInformation");
  const auto location = LocationOf(product->m_ObjectPlacement);
  // A location with two coordinates gives X and Y only, and an empty one gives a set without
  // properties rather than none.
  for (size_t axis = 0; axis < std::min(location.size(), std::size(kAxes)); ++axis) {
    policy.Move({kAxes[axis], m_units->getUnit("IfcLengthMeasure"), location[axis]}, set);
  }
  return set;
}

std::optional<IfcElementPropertySet> IfcElementPropertiesProvider::getTrueNorthElementProperties(
    const IfcProject* project, const NamedTexts& values, PropertyAddStrategy& policy) const {
  if (!project) return std::nullopt;
  IfcElementPropertySet set = CreateNamedSet(*project, "TrueNorth");
  // The texts are taken as they are, without a unit.
  for (const auto& [name, text] : values) policy.Move({name, text}, set);
  return set;
}

}  // namespace Qostra
