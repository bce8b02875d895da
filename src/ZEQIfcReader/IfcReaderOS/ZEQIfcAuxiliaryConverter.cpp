#include "ZEQIfcReader/IfcReaderOS/ZEQIfcAuxiliaryConverter.h"

#include "ifc/classes/IfcActorRole.h"
#include "ifc/classes/IfcAppliedValue.h"
#include "ifc/classes/IfcContextDependentUnit.h"
#include "ifc/classes/IfcConversionBasedUnit.h"
#include "ifc/classes/IfcDerivedUnit.h"
#include "ifc/classes/IfcDerivedUnitElement.h"
#include "ifc/classes/IfcMeasureWithUnit.h"
#include "ifc/classes/IfcMonetaryUnit.h"
#include "ifc/classes/IfcOrganization.h"
#include "ifc/classes/IfcPerson.h"
#include "ifc/classes/IfcPersonAndOrganization.h"
#include "ifc/classes/IfcReference.h"
#include "ifc/classes/IfcSIUnit.h"

namespace ZEQ {
namespace {

// Nothing at all for a text that is not set.
std::string Framed(const char* before, ifc::Text text, const char* after) {
  return text ? before + text.toString() + after : std::string();
}

std::string EachWithBlank(ifc::List<IfcLabel> words) {
  std::string text;
  for (const IfcLabel word : words) text += Framed("", word, " ");
  return text;
}

std::string RolesText(ifc::List<const IfcActorRole*> roles, const char* beforeEach) {
  std::string text;
  for (const IfcActorRole* role : roles) text += beforeEach + ActorRoleToString(role);
  return text;
}

}  // namespace

std::string ActorRoleToString(const IfcActorRole* role) {
  if (!role) return {};
  const bool isLabelled = role->m_Role == IfcRoleEnum::USERDEFINED && role->m_UserDefinedRole;
  return isLabelled ? role->m_UserDefinedRole.toString() : role->m_Role.toString();
}

std::string PersonToString(const IfcPerson* person, bool withRoles) {
  if (!person) return {};
  return Framed("", person->m_Identification, ": ") + EachWithBlank(person->m_PrefixTitles) +
         Framed("", person->m_GivenName, " ") + EachWithBlank(person->m_MiddleNames) +
         Framed("", person->m_FamilyName, " ") + EachWithBlank(person->m_SuffixTitles) +
         (withRoles ? RolesText(person->m_Roles, "") : "");
}

std::string OrganizationToString(const IfcOrganization* organization, bool withRoles) {
  if (!organization) return {};
  return Framed("", organization->m_Identification, ": ") + organization->m_Name.toString() +
         (withRoles ? RolesText(organization->m_Roles, "") : "");
}

std::string PersonAndOrganizationToString(const IfcPersonAndOrganization* actor) {
  if (!actor) return {};
  return PersonToString(actor->m_ThePerson, false) + " -" + RolesText(actor->m_Roles, " ") + "; " +
         OrganizationToString(actor->m_TheOrganization, false);
}

std::string ActorSelectToString(const BuildingEntity* actor) {
  if (const auto* person = As<IfcPerson>(actor)) return PersonToString(person, true);
  if (const auto* organization = As<IfcOrganization>(actor)) return OrganizationToString(organization, true);
  return PersonAndOrganizationToString(As<IfcPersonAndOrganization>(actor));
}

std::string UnitToString(const IfcNamedUnit* unit) {
  if (const auto* dependent = As<IfcContextDependentUnit>(unit)) return dependent->m_Name.toString();
  if (const auto* si = As<IfcSIUnit>(unit)) return si->m_Prefix.toString() + si->m_Name.toString();
  return IsExactly<IfcConversionBasedUnit>(unit) ? As<IfcConversionBasedUnit>(unit)->m_Name.toString() : std::string();
}

std::string UnitToString(const IfcDerivedUnit* unit) {
  if (!unit) return {};
  std::string text;
  const char* separator = "";
  for (const IfcDerivedUnitElement* element : unit->m_Elements) {
    text += std::exchange(separator, " per ") + UnitToString(element->m_Unit);
  }
  return text;
}

std::string UnitToString(const BuildingEntity* unit) {
  if (const auto* money = As<IfcMonetaryUnit>(unit)) return money->m_Currency.toString();
  if (const auto* named = As<IfcNamedUnit>(unit)) return UnitToString(named);
  return UnitToString(As<IfcDerivedUnit>(unit));
}

std::string MeasureWithUnitToString(const IfcMeasureWithUnit* measure) {
  if (!measure) return {};
  return ifc::Value(measure->m_ValueComponent).toString() + ' ' + UnitToString(measure->m_UnitComponent);
}

std::string ReferenceToString(const IfcReference* reference) {
  if (!reference) return {};
  return "Ref to " + reference->m_AttributeIdentifier.toString() + Framed(": ", reference->m_TypeIdentifier, "") +
         Framed(" of ", reference->m_InstanceName, "");
}

std::string AppliedValueSelectToString(const ifc::Value& value) {
  if (Is<IfcValue>(value)) return value.toString();
  if (const auto* measure = As<IfcMeasureWithUnit>(value)) return MeasureWithUnitToString(measure);
  return ReferenceToString(As<IfcReference>(value));
}

std::string AppliedValueToString(const IfcAppliedValue* value) {
  if (!value) return {};
  const std::string amount = AppliedValueSelectToString(value->m_AppliedValue) +
                             (value->m_AppliedValue && value->m_UnitBasis ? ", " : "") +
                             MeasureWithUnitToString(value->m_UnitBasis);
  return value->m_Name ? value->m_Name.toString() + " (" + amount + ')' : amount;
}

}  // namespace ZEQ
