#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ifcapi {

// A unit of the project as plain values. `UnitType` tells which of the records below it is.
struct TIfcUnit {
  enum Kind : int { kPlain, kCurrency, kNamed, kContext, kSI, kConversion, kDerived };

  explicit TIfcUnit(Kind kind = kPlain) : UnitType(kind) {}

  std::string Type;  // What the unit measures, such as "LENGTHUNIT"; for a currency its name.
  Kind UnitType;
};

struct TIfcCurrencyUnit : TIfcUnit {
  TIfcCurrencyUnit() : TIfcUnit(kCurrency) {}
};

// Length, mass, time, electric current, temperature, amount of substance, luminous intensity.
using DimensionalExponents = std::array<int, 7>;

struct TIfcNamedUnit : TIfcUnit {
  explicit TIfcNamedUnit(Kind kind = kNamed) : TIfcUnit(kind) {}

  std::string Name;
  DimensionalExponents Exponents{};
};

struct TIfcContextUnit : TIfcNamedUnit {
  TIfcContextUnit() : TIfcNamedUnit(kContext) {}
};

struct TIfcSIUnit : TIfcNamedUnit {
  TIfcSIUnit() : TIfcNamedUnit(kSI) {}

  std::string Prefix;
  double Multiplier = 1;
};

// `Factor` times `Unit`.
struct TIfcConversionUnit : TIfcNamedUnit {
  TIfcConversionUnit() : TIfcNamedUnit(kConversion) {}

  std::shared_ptr<TIfcUnit> Unit;  // May be empty.
  double Factor = 1;
};

struct TIfcDerivedUnit : TIfcUnit {
  struct Element {
    std::shared_ptr<TIfcNamedUnit> Unit;  // May be empty.
    int Power = 0;
  };

  TIfcDerivedUnit() : TIfcUnit(kDerived) {}

  std::vector<Element> Elements;
};

using UnitList = std::vector<std::shared_ptr<TIfcUnit>>;

// How many unprefixed SI units make one of this unit, along its chain of conversions; 0 when the chain does not end
// in an SI unit.
double getUnitFactor(const TIfcUnit& unit);

// By the last length unit of the list; without one, lengths are in metres.
double MillimetresPerLengthUnit(std::span<const std::shared_ptr<TIfcUnit>> units);

}  // namespace ifcapi
