#pragma once

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcTreeNode.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcUnit.h"
#include "ifc/Entity.h"

namespace ifcapi {

// Appends a record for each unit that the project declares. A missing attribute is logged and keeps its default.
void AddProjectsUnits(const IfcProject* project, UnitList& units, ErrorList* errors);

// Empty for no unit and for a class that has no record. A chain of conversions ends where it would repeat.
std::shared_ptr<TIfcUnit> UnitSelectToObject(const BuildingEntity* unit, ErrorList* errors);
std::shared_ptr<TIfcNamedUnit> GetNamedUnit(const IfcNamedUnit* unit, ErrorList* errors);

// Radians per plane-angle unit of the project; 1 when it declares none.
double ParseIFCAngleToRadiansFactor(const IfcProject* project, ErrorList* errors);

// The number that the value holds; 1 for a value that is no number.
double ValueToDouble(const ifc::Value& value);

// No dimensions leave the exponents alone.
void SetDimentions(const IfcDimensionalExponents* dimensions, DimensionalExponents& exponents);

double PrefixToDouble(IfcSIPrefix prefix);

}  // namespace ifcapi
