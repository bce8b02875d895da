#pragma once

#include <span>
#include <vector>

#include "ifc/classes/IfcComplexPropertyTemplate.h"
#include "ifc/classes/IfcPropertySetDefinition.h"
#include "ifc/classes/IfcPropertySetTemplate.h"
#include "ifc/classes/IfcRelDefinesByTemplate.h"
#include "ifc/classes/IfcSimplePropertyTemplate.h"

namespace ZEQ {

// The templates that one relationship or complex template offers.
struct TemplateList {
  const IfcRoot* source;
  std::span<const IfcPropertyTemplate* const> templates;
};

// The templates that define a property set or an element quantity, in the order in which they are searched.
struct DefiningTemplates {
  // None for a null definition.
  explicit DefiningTemplates(const IfcPropertySetDefinition* definition) {
    if (!definition) return;
    for (const IfcRelDefinesByTemplate* relation : definition->m_IsDefinedBy) {
      if (!relation->m_RelatingTemplate) continue;
      direct.push_back({relation, relation->m_RelatingTemplate->m_HasPropertyTemplates});
      for (const IfcPropertyTemplate* member : direct.back().templates) {
        if (const auto* complex = As<IfcComplexPropertyTemplate>(member))
          nested.push_back({complex, complex->m_HasPropertyTemplates});
      }
    }
  }

  std::vector<TemplateList> direct;
  std::vector<TemplateList> nested;  // The members of the complex templates among the direct ones.
};

// The first simple template of that name that `fits`, or null.
const IfcSimplePropertyTemplate* FindTemplate(std::span<const IfcPropertyTemplate* const> templates,
                                              std::string_view name, const auto& fits) {
  for (const IfcPropertyTemplate* candidate : templates) {
    const auto* simple = As<IfcSimplePropertyTemplate>(candidate);
    if (simple && simple->m_Name && *simple->m_Name == name && simple->m_TemplateType && fits(*simple)) return simple;
  }
  return nullptr;
}

}  // namespace ZEQ
