#pragma once

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcUnit.h"

namespace ZEQ {
class VariantMap;
}

namespace ifcapi {

// Each writer sets the keys of its record and leaves the map's other keys alone.
void TIfcUnitToVariant(const TIfcUnit& unit, ZEQ::VariantMap& map);
void TIfcNamedUnitToVariant(const TIfcNamedUnit& unit, ZEQ::VariantMap& map);
void TIfcSIUnitToVariant(const TIfcSIUnit& unit, ZEQ::VariantMap& map);
// A base unit that is itself converted or derived is written as an empty map.
void TIfcConversionUnitToVariant(const TIfcConversionUnit& unit, ZEQ::VariantMap& map);
void TIfcDerivedUnitToVariant(const TIfcDerivedUnit& unit, ZEQ::VariantMap& map);

// Each reader fills the record but keeps its `UnitType`.
void VariantToTIfcUnit(TIfcUnit& unit, const ZEQ::VariantMap& map);
void VariantToTIfcNamedUnit(TIfcNamedUnit& unit, const ZEQ::VariantMap& map);
void VariantToTIfcSIUnit(TIfcSIUnit& unit, const ZEQ::VariantMap& map);
void VariantToTIfcConversionUnit(TIfcConversionUnit& unit, const ZEQ::VariantMap& map);
void VariantToTIfcDerivedUnit(TIfcDerivedUnit& unit, const ZEQ::VariantMap& map);

// A new record of the kind that the map names: a plain one when it names none, empty for an unknown number.
std::shared_ptr<TIfcUnit> VariantToTIfcUnit(const ZEQ::VariantMap& map);

}  // namespace ifcapi
