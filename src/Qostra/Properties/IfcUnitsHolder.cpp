/*
 * Turns the units that a project declares into numeric codes and finds them again by measure
 * class. The constructor passes the measure class and code of each derived unit, then of each
 * named unit, to Declare, which fills two tables through Set: one keyed by class name, one indexed
 * by IFC type. Lookups on the finished holder only read these tables. The static functions need no
 * holder: they build a code from the parts of a unit, or take one apart.
 */
#include "Qostra/Properties/IfcUnitsHolder.h"

#include <algorithm>
#include <span>

#include "base/Ascii.h"
#include "ifc/Schema.h"
#include "ifc/classes/IfcConversionBasedUnit.h"
#include "ifc/classes/IfcDerivedUnit.h"
#include "ifc/classes/IfcProject.h"
#include "ifc/classes/IfcSIUnit.h"
#include "ifc/classes/IfcUnitAssignment.h"

namespace Qostra {
namespace {

// The low 8 bits of a code hold the prefix part, the bits above them the unit id. The highest id,
// 114, gives 114 * 256 = 29184, which still fits a short with any prefix part added.
constexpr int kPrefixBits = 8;
constexpr short kNoUnit = 0;
// The id ranges adjoin: 32 conversion-based names take 30 to 61, and 52 derived types take 62 to
// 113. A name added to the first table would run into the derived ids unless the constants below
// move too, which changes existing codes.
constexpr short kFirstConversionBasedId = 30;
constexpr short kFirstDerivedId = 62;
constexpr short kUnknownId = 114;

// In the order of their ids.
// clang-format off
constexpr std::string_view kConversionBasedNames[] = {
    "INCH", "FOOT", "YARD", "MILE", "SQUARE INCH", "SQUARE FOOT", "SQUARE YARD", "ACRE", "SQUARE MILE", "CUBIC INCH",
    "CUBIC FOOT", "CUBIC YARD", "LITRE", "FLUID OUNCE UK", "FLUID OUNCE US", "PINT UK", "PINT US", "GALLON UK",
    "GALLON US", "DEGREE", "OUNCE", "POUND", "TON UK", "TON US", "LBF", "KIP", "PSI", "KSI", "MINUTE", "HOUR", "DAY",
    "BTU",
};
// clang-format on

// In the order of IfcUnitEnum.
// clang-format off
constexpr std::string_view kNamedMeasureClasses[] = {
    "IfcAbsorbedDoseMeasure", "IfcAmountOfSubstanceMeasure", "IfcAreaMeasure", "IfcDoseEquivalentMeasure",
    "IfcElectricCapacitanceMeasure", "IfcElectricChargeMeasure", "IfcElectricConductanceMeasure",
    "IfcElectricCurrentMeasure", "IfcElectricResistanceMeasure", "IfcElectricVoltageMeasure", "IfcEnergyMeasure",
    "IfcForceMeasure", "IfcFrequencyMeasure", "IfcIlluminanceMeasure", "IfcInductanceMeasure", "IfcLengthMeasure",
    "IfcLuminousFluxMeasure", "IfcLuminousIntensityMeasure", "IfcMagneticFluxDensityMeasure", "IfcMagneticFluxMeasure",
    "IfcMassMeasure", "IfcPlaneAngleMeasure", "IfcPowerMeasure", "IfcPressureMeasure", "IfcRadioActivityMeasure",
    "IfcSolidAngleMeasure", "IfcThermodynamicTemperatureMeasure", "IfcTimeMeasure", "IfcVolumeMeasure",
};
// clang-format on
static_assert(std::size(kNamedMeasureClasses) == static_cast<size_t>(IfcUnitEnum::USERDEFINED));

// In the order of IfcDerivedUnitEnum. Each unit labels the measure of its own name: a ROTATIONALFREQUENCYUNIT labels
// IfcRotationalFrequencyMeasure, and IfcFrequencyMeasure takes only a FREQUENCYUNIT, since a frequency in a unit of
// revolutions would be misread.
// clang-format off
constexpr std::string_view kDerivedMeasureClasses[] = {
    "IfcAngularVelocityMeasure", "IfcAreaDensityMeasure", "IfcCompoundPlaneAngleMeasure", "IfcDynamicViscosityMeasure",
    "IfcHeatFluxDensityMeasure", "IfcIntegerCountRateMeasure", "IfcIsothermalMoistureCapacityMeasure",
    "IfcKinematicViscosityMeasure", "IfcLinearVelocityMeasure", "IfcMassDensityMeasure", "IfcMassFlowRateMeasure",
    "IfcMoistureDiffusivityMeasure", "IfcMolecularWeightMeasure", "IfcSpecificHeatCapacityMeasure",
    "IfcThermalAdmittanceMeasure", "IfcThermalConductivityMeasure", "IfcThermalResistanceMeasure",
    "IfcThermalTransmittanceMeasure", "IfcVaporPermeabilityMeasure", "IfcVolumetricFlowRateMeasure",
    "IfcRotationalFrequencyMeasure", "IfcTorqueMeasure", "IfcMomentOfInertiaMeasure", "IfcLinearMomentMeasure",
    "IfcLinearForceMeasure", "IfcPlanarForceMeasure", "IfcModulusOfElasticityMeasure", "IfcShearModulusMeasure",
    "IfcLinearStiffnessMeasure", "IfcRotationalStiffnessMeasure", "IfcModulusOfSubgradeReactionMeasure",
    "IfcAccelerationMeasure", "IfcCurvatureMeasure", "IfcHeatingValueMeasure", "IfcIonConcentrationMeasure",
    "IfcLuminousIntensityDistributionMeasure", "IfcMassPerLengthMeasure", "IfcModulusOfLinearSubgradeReactionMeasure",
    "IfcModulusOfRotationalSubgradeReactionMeasure", "IfcPHMeasure", "IfcRotationalMassMeasure",
    "IfcSectionalAreaIntegralMeasure", "IfcSectionModulusMeasure", "IfcSoundPowerLevelMeasure", "IfcSoundPowerMeasure",
    "IfcSoundPressureLevelMeasure", "IfcSoundPressureMeasure", "IfcTemperatureGradientMeasure",
    "IfcTemperatureRateOfChangeMeasure", "IfcThermalExpansionCoefficientMeasure", "IfcWarpingConstantMeasure",
    "IfcWarpingMomentMeasure",
};
// clang-format on
static_assert(std::size(kDerivedMeasureClasses) == static_cast<size_t>(IfcDerivedUnitEnum::USERDEFINED));

// For example, INCH has id 30 and no prefix, so its code is 30 * 256 + 0 = 7680.
short CodeOf(short id, short prefix = 0) { return static_cast<short>((id << kPrefixBits) + prefix); }

// The enum value is the index into the table, so the tables must keep the order of their enums;
// the static_asserts check only their lengths. USERDEFINED lies just past the end and so yields
// the literal.
template <class UnitType>
std::string_view MeasureClassOf(ifc::Enum<UnitType> type, std::span<const std::string_view> classes) {
  if (!type) return {};
  const auto position = static_cast<size_t>(*type);
  return position < classes.size() ? classes[position] : "USERDEFINED";
}

}  // namespace

IfcUnitsHolder::IfcUnitsHolder(const IfcProject* project) {
  if (!project || !project->m_UnitsInContext) return;
  // A later unit replaces an earlier one, and a named unit a derived one.
  const auto units = project->m_UnitsInContext->m_Units;
  // Derived units go first so that named ones overwrite them. The two class tables have no name in
  // common, so this order shows only for "USERDEFINED", which both kinds can yield.
  for (const BuildingEntity* unit : units) {
    if (const auto* derived = As<IfcDerivedUnit>(unit)) Declare(getMeasureClassName(*derived), getUnit(unit));
  }
  for (const BuildingEntity* unit : units) {
    if (const auto* named = As<IfcNamedUnit>(unit)) Declare(getMeasureClassName(*named), getUnit(unit));
  }
}

void IfcUnitsHolder::Declare(std::string_view measureClassName, short code) {
  if (measureClassName.empty()) return;
  Set(measureClassName, code);
  // No unit type maps to IfcPositiveLengthMeasure, so it takes the code of the plain length.
  // Without this line, such values would get no unit.
  if (measureClassName == "IfcLengthMeasure") Set("IfcPositiveLengthMeasure", code);
}

// The map keeps the view and not a copy, so the name must outlive the holder. The names passed
// here are all literals.
void IfcUnitsHolder::Set(std::string_view measureClassName, short code) {
  m_codesByMeasureClass[measureClassName] = code;
  const ifc::Type type = ifc::FindType(measureClassName);
  // A name without an IFC type of exactly that spelling stays in the name table alone.
  if (type == ifc::Type::UNDEFINED || ifc::InfoOf(type).name != measureClassName) return;
  // The first call sizes the table and later ones leave its size alone. When nothing was declared
  // it stays empty, which the bounds check in getUnit turns into "no unit".
  m_codesByType.resize(ifc::kTypeCount + 1, kNoUnit);
  m_codesByType[static_cast<std::size_t>(type)] = code;
}

short IfcUnitsHolder::getUnit(ifc::Type measureClass) const {
  const auto position = static_cast<std::size_t>(measureClass);
  return position < m_codesByType.size() ? m_codesByType[position] : kNoUnit;
}

short IfcUnitsHolder::getUnit(std::string_view measureClassName) const {
  const auto found = m_codesByMeasureClass.find(measureClassName);
  return found == m_codesByMeasureClass.end() ? kNoUnit : found->second;
}

// An SI unit without a name still gets a code, that of the unknown id, while a derived unit
// without a type gets 0. Null and other kinds of unit also end at 0.
short IfcUnitsHolder::getUnit(const BuildingEntity* unit) {
  if (const auto* si = As<IfcSIUnit>(unit)) {
    return CodeOf(si->m_Name ? getUnit(*si->m_Name) : kUnknownId, si->m_Prefix ? getPrefix(*si->m_Prefix) : 0);
  }
  if (const auto* converted = As<IfcConversionBasedUnit>(unit)) return CodeOf(getUnit(converted->m_Name));
  const auto* derived = As<IfcDerivedUnit>(unit);
  return derived && derived->m_UnitType ? CodeOf(getUnit(*derived->m_UnitType)) : kNoUnit;
}

// Case does not matter: "Foot" becomes "FOOT", at index 1, and gives id 31. A name outside the
// table gives the unknown id 114.
short IfcUnitsHolder::getUnit(const IfcLabel& conversionBasedName) {
  const auto* found = std::ranges::find(kConversionBasedNames, base::ToUpperCase(*conversionBasedName));
  if (found == std::end(kConversionBasedNames)) return kUnknownId;
  return static_cast<short>(kFirstConversionBasedId + (found - kConversionBasedNames));
}

short IfcUnitsHolder::getUnit(IfcSIUnitName name) { return static_cast<short>(name); }

// USERDEFINED has the value 52, and 62 + 52 is just the unknown id. The minimum holds anything
// higher there as well.
short IfcUnitsHolder::getUnit(IfcDerivedUnitEnum type) {
  return static_cast<short>(std::min<int>(kFirstDerivedId + static_cast<int>(type), kUnknownId));
}

// The shift by one keeps 0 free to mean that the unit has no prefix.
short IfcUnitsHolder::getPrefix(IfcSIPrefix prefix) { return static_cast<short>(static_cast<int>(prefix) + 1); }

// Undoes CodeOf: 7680 >> 8 gives 30 again, and the mask in getPrefix leaves 0.
short IfcUnitsHolder::getUnit(short code) { return static_cast<short>(code >> kPrefixBits); }

short IfcUnitsHolder::getPrefix(short code) { return static_cast<short>(code & ((1 << kPrefixBits) - 1)); }

std::string_view IfcUnitsHolder::getMeasureClassName(const IfcNamedUnit& unit) {
  return MeasureClassOf(unit.m_UnitType, kNamedMeasureClasses);
}

std::string_view IfcUnitsHolder::getMeasureClassName(const IfcDerivedUnit& unit) {
  return MeasureClassOf(unit.m_UnitType, kDerivedMeasureClasses);
}

}  // namespace Qostra
