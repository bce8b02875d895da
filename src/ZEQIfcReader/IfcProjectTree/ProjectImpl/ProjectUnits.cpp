/*
 * Turns the unit entities of a model into TIfcUnit records, following units that are made of other
 * units. UnitSelectToObject and GetNamedUnit each start a fresh UnitReader, whose path and budget
 * bound the recursion through conversions and derived units. A missing attribute is logged by
 * Require and reading goes on. ParseIFCAngleToRadiansFactor reads all units of the project just to
 * find the one for plane angles.
 */
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/ProjectUnits.h"

#include <algorithm>

#include "ifc/classes/IfcContextDependentUnit.h"
#include "ifc/classes/IfcConversionBasedUnit.h"
#include "ifc/classes/IfcDerivedUnit.h"
#include "ifc/classes/IfcDerivedUnitElement.h"
#include "ifc/classes/IfcDimensionalExponents.h"
#include "ifc/classes/IfcMeasureWithUnit.h"
#include "ifc/classes/IfcMonetaryUnit.h"
#include "ifc/classes/IfcProject.h"
#include "ifc/classes/IfcSIUnit.h"
#include "ifc/classes/IfcUnitAssignment.h"

namespace ifcapi {
namespace {

// Must stand in the order of the IfcSIPrefix enumerators, because PrefixToDouble uses their value
// as the index: position 5 gives 1e3 and position 10 gives 1e-3.
constexpr std::array kPrefixFactors{1e18, 1e15, 1e12, 1e9,  1e6,  1e3,   1e2,   1e1,
                                    1e-1, 1e-2, 1e-3, 1e-6, 1e-9, 1e-12, 1e-15, 1e-18};

// Far more units than any real one is made of; it bounds the depth and the breadth of what a file can ask for.
constexpr int kMaxNestedUnits = 256;

// Reads one unit with all the units that it is made of.
class UnitReader {
 public:
  explicit UnitReader(ErrorList* errors) : m_errors(errors) {}

  std::shared_ptr<TIfcUnit> Read(const BuildingEntity* unit) {
    // m_path holds only the units being read at the moment. If A converts to B and B back to A,
    // the second A gives null, while a unit used twice side by side is read twice.
    if (m_unitsLeft == 0 || std::ranges::find(m_path, unit) != m_path.end()) return nullptr;
    // The budget is not given back on return, so it counts units in total and not just nesting
    // levels.
    --m_unitsLeft;
    m_path.push_back(unit);
    auto record = ReadByClass(unit);
    m_path.pop_back();
    return record;
  }

  std::shared_ptr<TIfcNamedUnit> ReadNamed(const IfcNamedUnit* unit) {
    // The cast is unchecked: whatever ReadByClass makes for a subclass of IfcNamedUnit has to
    // derive from TIfcNamedUnit.
    return std::static_pointer_cast<TIfcNamedUnit>(Read(unit));
  }

 private:
  std::shared_ptr<TIfcUnit> ReadByClass(const BuildingEntity* unit) {
    switch (ifc::TypeOf(unit)) {
      case ifc::Type::IfcSIUnit: return ReadSI(*As<IfcSIUnit>(unit));
      case ifc::Type::IfcConversionBasedUnit: return ReadConversion(*As<IfcConversionBasedUnit>(unit));
      case ifc::Type::IfcContextDependentUnit: return ReadLabelled<TIfcNamedUnit>(*As<IfcContextDependentUnit>(unit));
      case ifc::Type::IfcDerivedUnit: return ReadDerived(*As<IfcDerivedUnit>(unit));
      case ifc::Type::IfcMonetaryUnit: return ReadCurrency(*As<IfcMonetaryUnit>(unit));
      default: return nullptr;
    }
  }

  std::shared_ptr<TIfcUnit> ReadSI(const IfcSIUnit& unit) const {
    auto record = std::make_shared<TIfcSIUnit>();
    record->Type = Require(unit.m_UnitType, unit.className(), "type").toString();
    record->Name = Require(unit.m_Name, unit.className(), "name").toString();
    record->Prefix = unit.m_Prefix.toString();
    // Without a prefix the multiplier keeps its default.
    if (unit.m_Prefix) record->Multiplier = PrefixToDouble(*unit.m_Prefix);
    return record;
  }

  template <class Record, class Unit>
  std::shared_ptr<Record> ReadLabelled(const Unit& unit) const {
    auto record = std::make_shared<Record>();
    record->Type = Require(unit.m_UnitType, unit.className(), "type").toString();
    record->Name = Require(unit.m_Name, unit.className(), "name").toString();
    SetDimentions(unit.m_Dimensions, record->Exponents);
    return record;
  }

  std::shared_ptr<TIfcUnit> ReadConversion(const IfcConversionBasedUnit& unit) {
    auto record = ReadLabelled<TIfcConversionUnit>(unit);
    const IfcMeasureWithUnit* factor = unit.m_ConversionFactor;
    if (factor) record->Unit = Read(factor->m_UnitComponent);
    // Without a conversion factor the unit stays empty, the gap is logged, and ValueToDouble makes
    // the factor 1.
    record->Factor = ValueToDouble(Require(factor ? factor->m_ValueComponent : nullptr, unit.className(), "factor"));
    return record;
  }

  std::shared_ptr<TIfcUnit> ReadDerived(const IfcDerivedUnit& unit) {
    auto record = std::make_shared<TIfcDerivedUnit>();
    // The label replaces the type only if the unit is user-defined and has one; otherwise the
    // enumeration's own text is used.
    const bool isLabelled = unit.m_UnitType == IfcDerivedUnitEnum::USERDEFINED && unit.m_UserDefinedType;
    record->Type =
        isLabelled ? unit.m_UserDefinedType.toString() : Require(unit.m_UnitType, unit.className(), "type").toString();
    for (const IfcDerivedUnitElement* element : unit.m_Elements) {
      // An element whose unit could not be read still gets its entry, with a null unit next to its
      // exponent. Readers of Elements must expect that.
      record->Elements.push_back({ReadNamed(element->m_Unit), *element->m_Exponent});
    }
    return record;
  }

  std::shared_ptr<TIfcUnit> ReadCurrency(const IfcMonetaryUnit& unit) const {
    auto record = std::make_shared<TIfcCurrencyUnit>();
    record->Type = Require(unit.m_Currency, "IfcCurrencyUnit", "type").toString();
    return record;
  }

  // Hands the value back unchanged even if it is empty, so that callers can go on with it. A null
  // log only silences the message.
  ifc::Value Require(ifc::Value value, const std::string& className, const char* what) const {
    if (!value && m_errors) m_errors->push_back("Class " + className + ": " + what + " reading error");
    return value;
  }

  ErrorList* m_errors;
  std::vector<const BuildingEntity*> m_path;
  int m_unitsLeft = kMaxNestedUnits;
};

}  // namespace

void AddProjectsUnits(const IfcProject* project, UnitList& units, ErrorList* errors) {
  if (!project->m_UnitsInContext) return;
  for (const BuildingEntity* unit : project->m_UnitsInContext->m_Units) {
    // Each declared unit gets its own reader and thus the full budget of 256. Units without a
    // record are left out, so positions in `units` need not match those in the model.
    if (auto record = UnitSelectToObject(unit, errors)) units.push_back(std::move(record));
  }
}

std::shared_ptr<TIfcUnit> UnitSelectToObject(const BuildingEntity* unit, ErrorList* errors) {
  return UnitReader(errors).Read(unit);
}

std::shared_ptr<TIfcNamedUnit> GetNamedUnit(const IfcNamedUnit* unit, ErrorList* errors) {
  return UnitReader(errors).ReadNamed(unit);
}

double ParseIFCAngleToRadiansFactor(const IfcProject* project, ErrorList* errors) {
  UnitList units;
  AddProjectsUnits(project, units, errors);
  // The first match counts. The search compares the text that the unit type was read as, so it
  // depends on that exact spelling.
  const auto angle = std::ranges::find(units, "PLANEANGLEUNIT", &TIfcUnit::Type);
  return angle == units.end() ? 1 : getUnitFactor(**angle);
}

// A real is preferred to an integer: 2.5 stays 2.5, an integer 3 becomes 3.0, and a text or an
// empty value gives 1.
double ValueToDouble(const ifc::Value& value) { return value.real().value_or(value.integer().value_or(1)); }

void SetDimentions(const IfcDimensionalExponents* dimensions, DimensionalExponents& exponents) {
  if (!dimensions) return;
  // The values are assigned by position, so their order has to match the members of
  // DimensionalExponents.
  exponents = {*dimensions->m_LengthExponent,
               *dimensions->m_MassExponent,
               *dimensions->m_TimeExponent,
               *dimensions->m_ElectricCurrentExponent,
               *dimensions->m_ThermodynamicTemperatureExponent,
               *dimensions->m_AmountOfSubstanceExponent,
               *dimensions->m_LuminousIntensityExponent};
}

double PrefixToDouble(IfcSIPrefix prefix) {
  // The unsigned cast turns a negative value into a huge one, so a single comparison catches both
  // ends of the range and gives 1.
  const auto position = static_cast<unsigned>(prefix);
  return position < kPrefixFactors.size() ? kPrefixFactors[position] : 1;
}

}  // namespace ifcapi
