/*
 * Converts the properties of a property set into records, with the members of complex properties
 * as children, and fills in texts from the templates that define the set. `PropertyConverter`
 * keeps the templates, the error list and the nesting state. Its `Convert` finds the row of
 * `kPropertyClasses` for the property, then adds values, children, template texts and the entity's
 * own attributes, in that order. Complex properties lead back into `Convert` for each member that
 * `Nesting` admits, and once the members exist the nested templates are applied to them.
 */
#include <optional>

#include "ZEQIfcReader/IfcReaderOS/Relationships/DefiningTemplates.h"
#include "ZEQIfcReader/IfcReaderOS/Relationships/Nesting.h"
#include "ZEQIfcReader/IfcReaderOS/Relationships/RecordWriting.h"
#include "ifc/classes/IfcAddress.h"
#include "ifc/classes/IfcComplexProperty.h"
#include "ifc/classes/IfcExternalReference.h"
#include "ifc/classes/IfcPropertyEnumeratedValue.h"
#include "ifc/classes/IfcPropertyEnumeration.h"
#include "ifc/classes/IfcPropertyReferenceValue.h"
#include "ifc/classes/IfcPropertySet.h"
#include "ifc/classes/IfcTable.h"

namespace ZEQ {

using namespace ifcapi;

namespace {

using TemplateType = IfcSimplePropertyTemplateTypeEnum;

// What the conversion needs to know about one property class. A row without a `templateType`
// matches no simple template, because an empty optional is unequal to any type, and a list left
// out of a row is empty, so its loop does nothing.
struct PropertyClass {
  ifc::Type type;
  TProperty::Kind kind;
  std::optional<TemplateType> templateType;
  std::initializer_list<const char*> templateTexts;
  std::initializer_list<const char*> valueLists;
};

constexpr PropertyClass kPropertyClasses[] = {
    {ifc::Type::IfcPropertySingleValue,
     TProperty::kSingleValue,
     TemplateType::P_SINGLEVALUE,
     {"PrimaryMeasureType", "PrimaryUnit"}},
    {ifc::Type::IfcPropertyBoundedValue,
     TProperty::kBoundedValue,
     TemplateType::P_BOUNDEDVALUE,
     {"PrimaryMeasureType", "SecondaryMeasureType", "PrimaryUnit"}},
    {ifc::Type::IfcPropertyEnumeratedValue,
     TProperty::kEnumeratedValue,
     TemplateType::P_ENUMERATEDVALUE,
     {"PrimaryMeasureType", "Enumerators", "PrimaryUnit"},
     {"EnumerationValues"}},
    {ifc::Type::IfcPropertyListValue,
     TProperty::kListValue,
     TemplateType::P_LISTVALUE,
     {"PrimaryMeasureType", "PrimaryUnit"},
     {"ListValues"}},
    {ifc::Type::IfcPropertyReferenceValue,
     TProperty::kReferenceValue,
     TemplateType::P_REFERENCEVALUE,
     {"PrimaryMeasureType"}},
    {ifc::Type::IfcPropertyTableValue,
     TProperty::kTableValue,
     TemplateType::P_TABLEVALUE,
     {"PrimaryMeasureType", "SecondaryMeasureType", "PrimaryUnit", "SecondaryUnit", "Expression"},
     {"DefinedValues", "DefiningValues"}},
    {ifc::Type::IfcComplexProperty, TProperty::kComplex},
    {ifc::Type::IfcSimpleProperty, TProperty::kSimple},
};

const PropertyClass* ClassOf(const IfcProperty* property) {
  // Types are compared for equality, so a subtype is not found through the row of its base class.
  const auto found = std::ranges::find(kPropertyClasses, ifc::TypeOf(property), &PropertyClass::type);
  return found == std::end(kPropertyClasses) ? nullptr : found;
}

std::shared_ptr<TIfcObject> ConvertReferenced(const BuildingEntity* item, int depth, ErrorLines* errors) {
  if (const auto* address = As<IfcAddress>(item)) return AddressToObject(address, depth, errors);
  const auto* table = As<IfcTable>(item);
  const auto* reference = As<IfcExternalReference>(item);
  // Whatever is no address, table or external reference goes to the material side, which gives
  // null for classes it does not take.
  if (!table && !reference) return ObjectReferenceSelectToObject(item, depth, errors);
  int count = 0;
  auto record = table ? TableToObject(table, count) : ExternalReferenceToObject(reference, count);
  // The subject is the base class: an IfcClassificationReference with id 8 is reported as
  // "IfcExternalReference #8".
  ReportCount(errors, depth, NamedById(table ? "IfcTable" : "IfcExternalReference", *item), count);
  return record;
}

// Converts the properties of one set.
class PropertyConverter {
 public:
  PropertyConverter(const IfcPropertySet* set, ErrorLines* errors) : m_templates(set), m_errors(errors) {}

  std::shared_ptr<TProperty> Convert(const IfcProperty* property, int depth) {
    const PropertyClass* propertyClass = ClassOf(property);
    if (!propertyClass) return nullptr;
    // Needs a name, since the entry ends when this object is destroyed. It has to last until the
    // members are converted, or a complex property that contains itself would recurse without
    // being noticed.
    const auto entered = m_nesting.Enter(property);
    const ErrorScope scope(m_errors);
    auto record = std::make_shared<TProperty>();
    record->kind = propertyClass->kind;
    for (const char* name : propertyClass->valueLists) AddValues(*record, *property, name, depth + 1);
    AddChildren(*record, property, depth + 1);
    // Goes before `AddAllAttributes`, so that an "Expression" that a table value brings itself
    // replaces the one from its template.
    ApplyTemplate(record, property, depth + 1);
    AddAllAttributes(*record, *property, depth + 1, m_errors);
    scope.Close(depth, NamedById(property->className(), *property));
    return record;
  }

 private:
  // Keeps the entity beside its record: the template lookup needs the name and type of the one and
  // writes into the other.
  struct Member {
    const IfcProperty* property;
    std::shared_ptr<TProperty> record;
  };

  void AddValues(TProperty& record, const IfcProperty& property, const char* name, int depth) const {
    int count = 0;
    AddList(record, &property, name, count);
    ReportCount(m_errors, depth, name, count);
  }

  void AddChildren(TProperty& record, const IfcProperty* property, int depth) {
    if (const auto* complex = As<IfcComplexProperty>(property)) {
      // Only direct members are passed on. Deeper ones got the nested templates when the complex
      // property that holds them was converted.
      ApplyMemberTemplates(AddMembers(record, *complex, depth), depth);
    } else if (const auto* enumerated = As<IfcPropertyEnumeratedValue>(property)) {
      AddEnumeration(record, enumerated->m_EnumerationReference, depth);
    } else if (const auto* reference = As<IfcPropertyReferenceValue>(property)) {
      AddChild(record, "PropertyReference", ConvertReferenced(reference->m_PropertyReference, depth, m_errors));
    }
  }

  void AddEnumeration(TProperty& record, const IfcPropertyEnumeration* enumeration, int depth) const {
    // `PropertyEnumerationToObject` would make an empty record for null, and the property would
    // seem to have an enumeration.
    if (!enumeration) return;
    int count = 0;
    AddChild(record, "EnumerationReference", PropertyEnumerationToObject(enumeration, count));
    ReportCount(m_errors, depth, "EnumerationReference", count);
  }

  std::vector<Member> AddMembers(TProperty& record, const IfcComplexProperty& complex, int depth) {
    std::vector<Member> members;
    int leftOutCount = 0;
    for (const IfcProperty* property : complex.m_HasProperties) {
      // If A holds B and B holds A, converting A admits B, but B then leaves A out and reports
      // "HasProperties had 1 conversion errors". A member whose class has no row is dropped
      // without being counted.
      if (!m_nesting.Admits(property)) {
        ++leftOutCount;
      } else if (auto member = Convert(property, depth)) {
        AddChild(record, "HasProperties", member);
        // The move leaves `member` empty, so this must follow `AddChild`.
        members.push_back({property, std::move(member)});
      }
    }
    ReportCount(m_errors, depth, "HasProperties", leftOutCount);
    return members;
  }

  void ApplyTemplate(const std::shared_ptr<TProperty>& record, const IfcProperty* property, int depth) const {
    int count = 0;
    // The first list with a match wins. Lists without one leave the count unchanged, so it belongs
    // to the template that was applied.
    for (const TemplateList& list : m_templates.direct) {
      if (AddTemplateToProperty(list.templates, property, record, count)) break;
    }
    ReportCount(m_errors, depth, "IfcPropertyTemplate", count);
  }

  // Every complex template applies, whatever its own name.
  void ApplyMemberTemplates(const std::vector<Member>& members, int depth) const {
    for (const TemplateList& list : m_templates.nested) {
      for (const auto& [property, record] : members) {
        // Starts anew for each list and member, so that a line blames the member whose template
        // text was undecoded.
        int count = 0;
        if (AddTemplateToProperty(list.templates, property, record, count))
          ReportCount(m_errors, depth, NamedById(property->className(), *property), count);
      }
    }
  }

  DefiningTemplates m_templates;
  ErrorLines* m_errors;
  Nesting m_nesting;
};

}  // namespace

std::shared_ptr<TProperty> PropertyTypeToObject(const IfcProperty* property, const IfcPropertySet* set, int depth,
                                                ErrorLines* errors) {
  return PropertyConverter(set, errors).Convert(property, depth);
}

void AddPropertiesToObject(std::span<const IfcProperty* const> properties, const IfcPropertySet* set,
                           const std::shared_ptr<TIfcObject>& parent, int depth, ErrorLines* errors) {
  if (!parent) return;
  // Shared by all the properties, so the limit on nested members holds for the set as a whole and
  // does not start again with each property.
  PropertyConverter converter(set, errors);
  for (const IfcProperty* property : properties) AddChild(*parent, "HasProperties", converter.Convert(property, depth));
}

bool AddTemplateToProperty(std::span<const IfcPropertyTemplate* const> templates, const IfcProperty* property,
                           const std::shared_ptr<TProperty>& record, int& errorCount) {
  const PropertyClass* propertyClass = ClassOf(property);
  if (!propertyClass || !property->m_Name || !record) return false;
  // The name alone is not enough: a P_LISTVALUE template is passed over for a single value of the
  // same name.
  const auto* found = FindTemplate(templates, *property->m_Name, [&](const IfcSimplePropertyTemplate& candidate) {
    return *candidate.m_TemplateType == propertyClass->templateType;
  });
  // `found` may be null, in which case nothing is added and the result is false.
  AddTexts(*record, found, propertyClass->templateTexts, errorCount);
  return found != nullptr;
}

std::shared_ptr<TPropertyEnumeration> PropertyEnumerationToObject(const IfcPropertyEnumeration* enumeration,
                                                                  int& errorCount) {
  // Both steps accept null, so a null enumeration gives an empty record.
  auto record = std::make_shared<TPropertyEnumeration>();
  AddTexts(*record, enumeration, {"Name", "Unit"}, errorCount);
  AddList(*record, enumeration, "EnumerationValues", errorCount);
  return record;
}

}  // namespace ZEQ
