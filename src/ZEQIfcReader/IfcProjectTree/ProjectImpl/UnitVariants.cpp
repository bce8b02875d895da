#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/UnitVariants.h"

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/VariantReading.h"

namespace ifcapi {
namespace {

using ZEQ::Variant;
using ZEQ::VariantArray;
using ZEQ::VariantMap;

constexpr int kUnreadableExponent = -1;

bool IsSimpleKind(unsigned kind) { return kind <= TIfcUnit::kSI; }
bool IsNamedKind(unsigned kind) { return kind >= TIfcUnit::kNamed && kind <= TIfcUnit::kConversion; }

unsigned KindOf(const VariantMap& map) {
  const Variant& kind = map("UnitType");
  return static_cast<unsigned>(kind.IsNumber() ? kind.AsInt() : TIfcUnit::kPlain);
}

// An empty map for a kind that may not be nested in that place.
VariantMap NestedMap(const TIfcUnit& unit, bool (*isAllowed)(unsigned kind)) {
  VariantMap map;
  if (!isAllowed(unit.UnitType)) return map;
  switch (unit.UnitType) {
    case TIfcUnit::kNamed:
    case TIfcUnit::kContext: TIfcNamedUnitToVariant(static_cast<const TIfcNamedUnit&>(unit), map); break;
    case TIfcUnit::kSI: TIfcSIUnitToVariant(static_cast<const TIfcSIUnit&>(unit), map); break;
    case TIfcUnit::kConversion: TIfcConversionUnitToVariant(static_cast<const TIfcConversionUnit&>(unit), map); break;
    default: TIfcUnitToVariant(unit, map);
  }
  return map;
}

std::shared_ptr<TIfcUnit> NestedUnit(const VariantMap& owner, bool (*isAllowed)(unsigned kind)) {
  const VariantMap* map = MapOf(owner("Unit"));
  return map && isAllowed(KindOf(*map)) ? VariantToTIfcUnit(*map) : nullptr;
}

template <class Unit, class Part>
std::shared_ptr<TIfcUnit> ReadNew(void (*read)(Part&, const VariantMap&), const VariantMap& map) {
  auto unit = std::make_shared<Unit>();
  read(*unit, map);
  return unit;
}

}  // namespace

void TIfcUnitToVariant(const TIfcUnit& unit, VariantMap& map) {
  map("UnitType", static_cast<int>(unit.UnitType))("Type", unit.Type);
}

void TIfcNamedUnitToVariant(const TIfcNamedUnit& unit, VariantMap& map) {
  TIfcUnitToVariant(unit, map);
  map("Name", unit.Name)("Exponents", Variant::Array(unit.Exponents.data(), unit.Exponents.size()));
}

void TIfcSIUnitToVariant(const TIfcSIUnit& unit, VariantMap& map) {
  TIfcNamedUnitToVariant(unit, map);
  map("Prefix", unit.Prefix)("Multiplier", unit.Multiplier);
}

void TIfcConversionUnitToVariant(const TIfcConversionUnit& unit, VariantMap& map) {
  TIfcNamedUnitToVariant(unit, map);
  if (unit.Unit) map("Unit", NestedMap(*unit.Unit, IsSimpleKind));
  map("Factor", unit.Factor);
}

void TIfcDerivedUnitToVariant(const TIfcDerivedUnit& unit, VariantMap& map) {
  TIfcUnitToVariant(unit, map);
  VariantArray elements;
  for (const auto& element : unit.Elements) {
    VariantMap& entry = elements.AddMap();
    if (element.Unit) entry("Unit", NestedMap(*element.Unit, IsNamedKind));
    entry("Power", element.Power);
  }
  map("Elements", std::move(elements));
}

void VariantToTIfcUnit(TIfcUnit& unit, const VariantMap& map) { unit.Type = TextOf(map("Type")); }

void VariantToTIfcNamedUnit(TIfcNamedUnit& unit, const VariantMap& map) {
  VariantToTIfcUnit(unit, map);
  unit.Name = TextOf(map("Name"));
  const auto exponents = EntriesOf(map("Exponents"));
  for (size_t i = 0; i < std::min(exponents.size(), unit.Exponents.size()); ++i) {
    unit.Exponents[i] = ValueOr(exponents[i], kUnreadableExponent);
  }
}

void VariantToTIfcSIUnit(TIfcSIUnit& unit, const VariantMap& map) {
  VariantToTIfcNamedUnit(unit, map);
  unit.Prefix = TextOf(map("Prefix"));
  unit.Multiplier = ValueOr(map("Multiplier"), 1.0);
}

void VariantToTIfcConversionUnit(TIfcConversionUnit& unit, const VariantMap& map) {
  VariantToTIfcNamedUnit(unit, map);
  unit.Factor = ValueOr(map("Factor"), 1.0);
  if (auto base = NestedUnit(map, IsSimpleKind)) unit.Unit = std::move(base);
}

void VariantToTIfcDerivedUnit(TIfcDerivedUnit& unit, const VariantMap& map) {
  VariantToTIfcUnit(unit, map);
  for (const Variant& entry : EntriesOf(map("Elements"))) {
    const VariantMap* element = MapOf(entry);
    if (const auto named = element ? NestedUnit(*element, IsNamedKind) : nullptr) {
      unit.Elements.push_back({std::static_pointer_cast<TIfcNamedUnit>(named), ValueOr((*element)("Power"), 0)});
    }
  }
}

std::shared_ptr<TIfcUnit> VariantToTIfcUnit(const VariantMap& map) {
  switch (KindOf(map)) {
    case TIfcUnit::kPlain: return ReadNew<TIfcUnit, TIfcUnit>(VariantToTIfcUnit, map);
    case TIfcUnit::kCurrency: return ReadNew<TIfcCurrencyUnit, TIfcUnit>(VariantToTIfcUnit, map);
    case TIfcUnit::kNamed: return ReadNew<TIfcNamedUnit>(VariantToTIfcNamedUnit, map);
    case TIfcUnit::kContext: return ReadNew<TIfcContextUnit>(VariantToTIfcNamedUnit, map);
    case TIfcUnit::kSI: return ReadNew<TIfcSIUnit>(VariantToTIfcSIUnit, map);
    case TIfcUnit::kConversion: return ReadNew<TIfcConversionUnit>(VariantToTIfcConversionUnit, map);
    case TIfcUnit::kDerived: return ReadNew<TIfcDerivedUnit>(VariantToTIfcDerivedUnit, map);
    default: return nullptr;
  }
}

}  // namespace ifcapi
