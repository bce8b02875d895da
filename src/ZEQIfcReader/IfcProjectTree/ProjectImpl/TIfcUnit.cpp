#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcUnit.h"

namespace ifcapi {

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

}  // namespace ifcapi
