#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcUnit.h"

#include <optional>

namespace ifcapi {
namespace {

// A conversion that does not lead to an SI unit is taken to be from metres.
std::optional<double> MetresIn(const TIfcUnit& unit) {
  if (const double metres = getUnitFactor(unit); metres != 0) return metres;
  if (unit.UnitType != TIfcUnit::kConversion) return std::nullopt;
  const double factor = static_cast<const TIfcConversionUnit&>(unit).Factor;
  return factor != 0 ? std::optional(factor) : std::nullopt;
}

}  // namespace

double getUnitFactor(const TIfcUnit& unit) {
  double factor = 1;
  const TIfcUnit* base = &unit;
  while (base && base->UnitType == TIfcUnit::kConversion) {
    const auto& conversion = static_cast<const TIfcConversionUnit&>(*base);
    factor *= conversion.Factor;
    base = conversion.Unit.get();
  }
  return base && base->UnitType == TIfcUnit::kSI ? factor * static_cast<const TIfcSIUnit*>(base)->Multiplier : 0;
}

double MillimetresPerLengthUnit(std::span<const std::shared_ptr<TIfcUnit>> units) {
  constexpr double kMillimetresPerMetre = 1000;
  double metres = 1;
  for (const auto& unit : units) {
    if (unit->Type == "LENGTHUNIT") metres = MetresIn(*unit).value_or(metres);
  }
  return metres * kMillimetresPerMetre;
}

}  // namespace ifcapi
