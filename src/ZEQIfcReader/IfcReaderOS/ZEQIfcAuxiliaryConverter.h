#pragma once

#include <string>

#include "ifc/Entity.h"

// Small resource entities as one line of UTF-8. Whatever is missing, the entity itself included, reads as no text.
namespace ZEQ {

std::string ActorRoleToString(const IfcActorRole* role);
std::string PersonToString(const IfcPerson* person, bool withRoles);
std::string OrganizationToString(const IfcOrganization* organization, bool withRoles);
std::string PersonAndOrganizationToString(const IfcPersonAndOrganization* actor);
// For a member of IfcActorSelect.
std::string ActorSelectToString(const BuildingEntity* actor);

std::string UnitToString(const IfcNamedUnit* unit);
// The names of its elements joined by " per "; exponents are not shown.
std::string UnitToString(const IfcDerivedUnit* unit);
// For a member of IfcUnit.
std::string UnitToString(const BuildingEntity* unit);
std::string MeasureWithUnitToString(const IfcMeasureWithUnit* measure);

std::string ReferenceToString(const IfcReference* reference);
// For a member of IfcAppliedValueSelect, as every simple value is.
std::string AppliedValueSelectToString(const ifc::Value& value);
std::string AppliedValueToString(const IfcAppliedValue* value);

}  // namespace ZEQ
