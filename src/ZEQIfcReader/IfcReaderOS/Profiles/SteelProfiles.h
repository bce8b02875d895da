#pragma once

#include "ZEQIfcReader/IfcReaderOS/Profiles/Profiles.h"

// The shapes of steel sections, centred on their boxes. A fillet that does not fit leaves its corner sharp.
// Null for a profile that lacks a dimension, or whose sloped faces never meet.
namespace ZEQ::prof {

Section convIShapeProfileDef(const IfcIShapeProfileDef* profile, const MbPlacement3D& placement);
Section convAsymmetricIShapeProfileDef(const IfcAsymmetricIShapeProfileDef* profile, const MbPlacement3D& placement);
Section convCShapeProfileDef(const IfcCShapeProfileDef* profile, const MbPlacement3D& placement);
Section convZShapeProfileDef(const IfcZShapeProfileDef* profile, const MbPlacement3D& placement);
Section convLShapeProfileDef(const IfcLShapeProfileDef* profile, const MbPlacement3D& placement,
                             const IfcUnitsConverter& units);
Section convTShapeProfileDef(const IfcTShapeProfileDef* profile, const MbPlacement3D& placement,
                             const IfcUnitsConverter& units);
Section convUShapeProfileDef(const IfcUShapeProfileDef* profile, const MbPlacement3D& placement,
                             const IfcUnitsConverter& units);

}  // namespace ZEQ::prof
