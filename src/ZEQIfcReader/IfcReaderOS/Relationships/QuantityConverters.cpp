/*
 * Converts the quantities of an element quantity into records, with external references and the
 * members of complex quantities as children, and adds the formula from a matching property
 * template. `QuantityConverter` holds the templates, error list and nesting state for one owner.
 * `Convert` and `AddMembers` call each other down the tree until `Nesting` admits no more or there
 * are no members left.
 */
#include <optional>

#include "ZEQIfcReader/IfcReaderOS/Relationships/DefiningTemplates.h"
#include "ZEQIfcReader/IfcReaderOS/Relationships/Nesting.h"
#include "ZEQIfcReader/IfcReaderOS/Relationships/RecordWriting.h"
#include "ifc/classes/IfcElementQuantity.h"
#include "ifc/classes/IfcExternalReference.h"
#include "ifc/classes/IfcExternalReferenceRelationship.h"
#include "ifc/classes/IfcPhysicalComplexQuantity.h"

namespace ZEQ {

using namespace ifcapi;

namespace {

std::optional<TQuantity::Kind> KindOf(const IfcPhysicalQuantity& quantity) {
  switch (quantity.type()) {
    case ifc::Type::IfcPhysicalComplexQuantity: return TQuantity::kComplex;
    case ifc::Type::IfcPhysicalSimpleQuantity: return TQuantity::kSimple;
    case ifc::Type::IfcQuantityArea: return TQuantity::kArea;
    case ifc::Type::IfcQuantityCount: return TQuantity::kCount;
    case ifc::Type::IfcQuantityLength: return TQuantity::kLength;
    case ifc::Type::IfcQuantityTime: return TQuantity::kTime;
    case ifc::Type::IfcQuantityVolume: return TQuantity::kVolume;
    case ifc::Type::IfcQuantityWeight: return TQuantity::kWeight;
    default: return std::nullopt;
  }
}

bool GivesFormula(const IfcSimplePropertyTemplate& candidate) {
  using enum IfcSimplePropertyTemplateTypeEnum;
  constexpr IfcSimplePropertyTemplateTypeEnum kQuantityTypes[] = {Q_LENGTH, Q_AREA,   Q_VOLUME,
                                                                  Q_COUNT,  Q_WEIGHT, Q_TIME};
  // `AddTemplateToQuantity` reads the expression without a check of its own and relies on this
  // one. Each of the six types will do: the type is not compared with that of the quantity.
  return candidate.m_Expression && std::ranges::count(kQuantityTypes, *candidate.m_TemplateType) > 0;
}

// Converts the quantities of one element quantity.
class QuantityConverter {
 public:
  QuantityConverter(const IfcElementQuantity* owner, ErrorLines* errors) : m_templates(owner), m_errors(errors) {}

  std::shared_ptr<TQuantity> Convert(const IfcPhysicalQuantity& quantity, int depth) {
    // Held until `Convert` returns, so that a member that refers back to this quantity is refused.
    const auto entered = m_nesting.Enter(&quantity);
    const ErrorScope scope(m_errors);
    auto record = std::make_shared<TQuantity>();
    AddExternalReferences(*record, quantity, depth + 1);
    if (const auto* complex = As<IfcPhysicalComplexQuantity>(&quantity)) AddMembers(*record, *complex, depth + 1);
    // A type that `KindOf` does not know keeps the default kind and gets no attributes, but its
    // references and template are still handled.
    if (const auto kind = KindOf(quantity)) {
      record->kind = *kind;
      AddAllAttributes(*record, quantity, depth + 1, m_errors);
    }
    // Has to follow the assignment of `kind`, which decides between the nested and the direct
    // templates.
    ApplyTemplate(record, *quantity.m_Name, depth + 1);
    scope.Close(depth, NamedById("IfcPhysicalQuantity", quantity));
    return record;
  }

 private:
  void AddExternalReferences(TQuantity& record, const IfcPhysicalQuantity& quantity, int depth) const {
    for (const IfcExternalReferenceRelationship* relation : quantity.m_HasExternalReferences) {
      const IfcExternalReference* reference = relation->m_RelatingReference;
      // A relation without a reference is skipped, as there is neither a child to add nor an id to
      // report.
      if (!reference) continue;
      int count = 0;
      AddChild(record, "HasExternalReferences", ExternalReferenceToObject(reference, count));
      ReportCount(m_errors, depth, NamedById("IfcExternalReference", *reference), count);
    }
  }

  void AddMembers(TQuantity& record, const IfcPhysicalComplexQuantity& complex, int depth) {
    int leftOutCount = 0;
    for (const IfcPhysicalQuantity* member : complex.m_HasQuantities) {
      if (m_nesting.Admits(member)) {
        AddChild(record, "HasQuantities", Convert(*member, depth));
      } else {
        // Members refused because of a loop, the depth or the total number all end up in this one
        // count, and the rest are still converted.
        ++leftOutCount;
      }
    }
    ReportCount(m_errors, depth, "HasQuantities", leftOutCount);
  }

  void ApplyTemplate(const std::shared_ptr<TQuantity>& record, std::string_view name, int depth) const {
    const bool isComplex = record->kind == TQuantity::kComplex;
    for (const TemplateList& list : isComplex ? m_templates.nested : m_templates.direct) {
      int count = 0;
      // The search goes on only while nothing matches, so at most one template gives the formula.
      // The count is fresh for each list and is reported under the GUID of that list's source.
      if (!AddTemplateToQuantity(list.templates, name, record, count)) continue;
      const char* className = isComplex ? "IfcComplexPropertyTemplate" : "IfcPropertyTemplate";
      ReportCount(m_errors, depth, NamedByGuid(className, *list.source), count);
      return;
    }
  }

  DefiningTemplates m_templates;
  ErrorLines* m_errors;
  Nesting m_nesting;
};

}  // namespace

std::shared_ptr<TQuantity> QuantityTypeToObject(const IfcPhysicalQuantity* quantity, const IfcElementQuantity* owner,
                                                int depth, ErrorLines* errors) {
  // A null quantity gives an empty record here, whereas `AddQuantiesToObject` skips it.
  return quantity ? QuantityConverter(owner, errors).Convert(*quantity, depth) : std::make_shared<TQuantity>();
}

void AddQuantiesToObject(std::span<const IfcPhysicalQuantity* const> quantities, const IfcElementQuantity* owner,
                         const std::shared_ptr<TIfcObject>& parent, bool asQuantities, int depth, ErrorLines* errors) {
  if (!parent) return;
  // One converter for all, so that the nested members of all these quantities count towards the
  // same limit.
  QuantityConverter converter(owner, errors);
  for (const IfcPhysicalQuantity* quantity : quantities) {
    if (quantity) AddChild(*parent, asQuantities ? "Quantities" : "HasQuantities", converter.Convert(*quantity, depth));
  }
}

bool AddTemplateToQuantity(std::span<const IfcPropertyTemplate* const> templates, std::string_view name,
                           const std::shared_ptr<TQuantity>& record, int& errorCount) {
  const auto* found = FindTemplate(templates, name, GivesFormula);
  // The record is checked only after the search, so a null one gives false even if a template
  // matches.
  if (!found || !record) return false;
  record->AddAttribute("Formula", CheckedText(found->m_Expression.toString(), errorCount));
  return true;
}

}  // namespace ZEQ
