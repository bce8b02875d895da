// IFC values, properties and quantities as property records.
#include <cmath>
#include <limits>

#include "Qostra/Properties/IfcElementPropertiesProvider.h"
#include "ifc/classes/IfcComplexProperty.h"
#include "ifc/classes/IfcNamedUnit.h"
#include "ifc/classes/IfcPropertyBoundedValue.h"
#include "ifc/classes/IfcPropertyReferenceValue.h"
#include "ifc/classes/IfcPropertySingleValue.h"
#include "ifc/classes/IfcQuantityArea.h"
#include "ifc/classes/IfcQuantityCount.h"
#include "ifc/classes/IfcQuantityLength.h"
#include "ifc/classes/IfcQuantityTime.h"
#include "ifc/classes/IfcQuantityVolume.h"
#include "ifc/classes/IfcQuantityWeight.h"

namespace Qostra {
namespace {

// 3.0 becomes the int 3, while 2.5 stays a double. The range is checked before the cast because
// casting a double that int cannot hold is undefined; infinities fail that check, and NaN already
// fails the comparison with its own truncation.
PropertyValue IntIfExact(double number) {
  using Limits = std::numeric_limits<int>;
  if (number == std::trunc(number) && number >= Limits::min() && number <= Limits::max())
    return static_cast<int>(number);
  return number;
}

// Whatever is neither true nor false becomes Unknown.
LogicalValue LogicalOf(ifc::Logical logical) {
  if (logical.IsTrue()) return LogicalValue::True;
  return logical.IsFalse() ? LogicalValue::False : LogicalValue::Unknown;
}

template <class List>
std::vector<typename List::value_type> VectorOf(List list) {
  return {list.begin(), list.end()};
}

// Whether the value is one that a property can carry; references to other entities are not.
bool IsPayload(const ifc::Value& value) { return Is<IfcValue>(value) || Is<IfcGloballyUniqueId>(value); }

// The IFC class helps to choose the kind of the result, and values of different kinds never
// compare equal in IfcPropertyDiffer. What is not a payload gives the empty value.
PropertyValue PayloadOf(const ifc::Value& value) {
  if (!IsPayload(value)) return {};
  switch (value.kind()) {
    case ifc::Kind::Real:
      // Only these two measures turn whole numbers into int: a count of 4.0 becomes 4, but a
      // length of 4.0 stays a double.
      if (Is<IfcCountMeasure>(value) || Is<IfcNumericMeasure>(value)) return IntIfExact(*value.real());
      return *value.real();
    case ifc::Kind::Integer: return *value.integer();
    case ifc::Kind::Boolean: return value.boolean().IsTrue();
    case ifc::Kind::Logical: return LogicalOf(value.logical());
    case ifc::Kind::Text: return std::string(*value.text());
    case ifc::Kind::List:
      // These two lists keep their numbers as vectors; any other list becomes text.
      if (Is<IfcComplexNumber>(value)) return VectorOf(As<IfcComplexNumber>(value));
      if (Is<IfcCompoundPlaneAngleMeasure>(value)) return VectorOf(As<IfcCompoundPlaneAngleMeasure>(value));
      return value.toString();
    default: return value.toString();
  }
}

// The amount of a quantity. Its class is known even when it is not set.
struct Amount {
  // Left implicit so that AmountOf can return a measure member directly. The class comes from the
  // static type, which is there even when the measure holds no value.
  template <class Measure>
  Amount(const Measure& measure) : value(measure), measureClass(ifc::kTypeOf<Measure>) {}

  ifc::Value value;
  ifc::Type measureClass;
};

// Gives nothing for a quantity of any other class, which createQuantityProperty handles apart.
std::optional<Amount> AmountOf(const IfcPhysicalQuantity* quantity) {
  if (const auto* length = As<IfcQuantityLength>(quantity)) return length->m_LengthValue;
  if (const auto* area = As<IfcQuantityArea>(quantity)) return area->m_AreaValue;
  if (const auto* volume = As<IfcQuantityVolume>(quantity)) return volume->m_VolumeValue;
  if (const auto* weight = As<IfcQuantityWeight>(quantity)) return weight->m_WeightValue;
  if (const auto* count = As<IfcQuantityCount>(quantity)) return count->m_CountValue;
  if (const auto* time = As<IfcQuantityTime>(quantity)) return time->m_TimeValue;
  return std::nullopt;
}

std::string Prefixed(std::string_view prefix, ifc::Text name) {
  if (prefix.empty()) return std::string(*name);
  std::string text;
  text.reserve(prefix.size() + (*name).size());
  return text.append(prefix).append(*name);
}

}  // namespace

// A unit of the property's own goes before the project's unit for the value's class. Text gets no
// project unit, and a record without a value keeps unit 0 even if an own unit was given.
IfcElementProperty IfcElementPropertiesProvider::createElementProperty(std::string name, const ifc::Value& value,
                                                                       const BuildingEntity* ownUnit) const {
  IfcElementProperty record(std::move(name), 0, PayloadOf(value));
  if (!record.HasValue()) return record;
  if (ownUnit) {
    record.unit = IfcUnitsHolder::getUnit(ownUnit);
  } else if (value.kind() != ifc::Kind::Text) {
    record.unit = m_units->getUnit(value);
  }
  return record;
}

void IfcElementPropertiesProvider::addAttribute(std::string_view name, const ifc::Value& value,
                                                IfcElementPropertySet& set, PropertyAddStrategy& policy) const {
  // Saves building a record that the policy would refuse anyway. An empty text still gets past
  // this test and is left to the policy.
  if (!IsPayload(value) && !policy.TakesValueless()) return;
  policy.Move(createElementProperty(std::string(name), value), set);
}

// The quantity must not be null, since its name is read at once.
IfcElementProperty IfcElementPropertiesProvider::createQuantityProperty(std::string_view prefix,
                                                                        const IfcPhysicalQuantity* quantity) const {
  std::string name = Prefixed(prefix, quantity->m_Name);
  if (const auto amount = AmountOf(quantity)) {
    // The cast cannot fail here, because AmountOf gives an amount only for subclasses of the
    // simple quantity.
    const IfcNamedUnit* unit = As<IfcPhysicalSimpleQuantity>(quantity)->m_Unit;
    // The project unit is looked up by the amount's static class, so an unset amount is still
    // labelled with its unit, unlike a valueless record from createElementProperty.
    return {std::move(name), unit ? IfcUnitsHolder::getUnit(unit) : m_units->getUnit(amount->measureClass),
            PayloadOf(amount->value)};
  }
  // A quantity that is exactly the simple base class gets the int 0; other classes without an
  // amount get no value.
  return {std::move(name), 0, IsExactly<IfcPhysicalSimpleQuantity>(quantity) ? PropertyValue(0) : PropertyValue()};
}

// A bounded value gives two records, so "Load" becomes "Load::Lower Value" and "Load::Upper
// Value". A reference gives only its usage name, as the entity it points to is no payload. Other
// kinds of property add nothing.
void IfcElementPropertiesProvider::addProperty(const IfcProperty* property, std::string_view prefix,
                                               IfcElementPropertySet& set, PropertyAddStrategy& policy) const {
  if (!property) return;
  std::string name = Prefixed(prefix, property->m_Name);
  const auto add = [&](std::string&& recordName, const ifc::Value& value, const BuildingEntity* ownUnit) {
    policy.Move(createElementProperty(std::move(recordName), value, ownUnit), set);
  };
  if (const auto* single = As<IfcPropertySingleValue>(property)) {
    add(std::move(name), single->m_NominalValue, single->m_Unit);
  } else if (const auto* bounded = As<IfcPropertyBoundedValue>(property)) {
    add(name + "::Lower Value", bounded->m_LowerBoundValue, bounded->m_Unit);
    add(name + "::Upper Value", bounded->m_UpperBoundValue, bounded->m_Unit);
  } else if (const auto* reference = As<IfcPropertyReferenceValue>(property)) {
    add(std::move(name), reference->m_UsageName, nullptr);
  }
}

void IfcElementPropertiesProvider::addProperties(ifc::List<const IfcProperty*> properties, IfcElementPropertySet& set,
                                                 PropertyAddStrategy& policy) const {
  for (const IfcProperty* property : properties) {
    // A complex property is opened one level deep, and its name leads those of its members:
    // "Width" in "Frame" becomes "Frame::Width". A member that is itself complex matches no case
    // in addProperty and adds nothing.
    if (const auto* complex = As<IfcComplexProperty>(property)) {
      const std::string prefix = complex->m_Name.toString() + "::";
      for (const IfcProperty* member : complex->m_HasProperties) addProperty(member, prefix, set, policy);
    } else {
      addProperty(property, "", set, policy);
    }
  }
}

}  // namespace Qostra
