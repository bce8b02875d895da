/*
 * Converts geometric contexts to variant maps and back under the same keys. A subcontext goes
 * through the general context function first and then adds its own two target fields, while a
 * context calls the subcontext function for its children, so the two recurse through the whole
 * tree in both directions. Reading is lenient, and keys of the wrong kind give a fallback or leave
 * the field alone.
 */
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcGeomReprContext.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/VariantReading.h"

namespace ifcapi {
namespace {

using ZEQ::Variant;
using ZEQ::VariantArray;
using ZEQ::VariantMap;

// A position past the end reads as 0.0, so short arrays need no check by the caller.
double DoubleAt(const Variant& array, size_t position) {
  const auto entries = EntriesOf(array);
  return position < entries.size() ? ValueOr(entries[position], 0.0) : 0.0;
}

}  // namespace

void ContextToVariant(const TIfcGeomReprContext& context, VariantMap& map) {
  const auto& placement = context.WorldCoordinateSystem;
  map("StepId", context.StepId);
  map("ContextIdentifier", context.ContextIdentifier);
  map("ContextType", context.ContextType);
  map("CoordinateSpaceDimension", context.CoordinateSpaceDimension);
  map("Precision", context.Precision);
  map("WorldCoordinateSystem", Variant::Array(placement.data(), placement.size()));
  map("ElementsInContext", context.ElementsInContext);
  // Written only when both components are present; a component of zero still counts as present.
  if (const auto& [x, y] = context.TrueNorth; x && y) map("TrueNorth", VariantArray{*x, *y});

  VariantArray subContexts;
  for (const auto& subContext : context.HasSubContexts) SubContextToVariant(subContext, subContexts.AddMap());
  map("HasSubContexts", std::move(subContexts));
}

void SubContextToVariant(const TIfcGeomReprSubContext& context, VariantMap& map) {
  ContextToVariant(context, map);
  map("TargetScale", context.TargetScale)("TargetView", context.TargetView);
}

void ContextFromVariant(const VariantMap& map, TIfcGeomReprContext& context) {
  // Without a number the field keeps the value it had, unlike the texts and the precision below,
  // which are overwritten.
  if (const Variant& id = map("StepId"); id.IsNumber()) context.StepId = id.AsUnsigned();
  if (const Variant& count = map("CoordinateSpaceDimension"); count.IsNumber()) {
    context.CoordinateSpaceDimension = count.AsInt();
  }
  context.ContextIdentifier = TextOf(map("ContextIdentifier"));
  context.ContextType = TextOf(map("ContextType"));
  context.Precision = ValueOr(map("Precision"), 0.0);
  context.ElementsInContext = map("ElementsInContext").AsUnsigned(0);

  if (const Variant& placement = map("WorldCoordinateSystem"); placement.Is(Variant::Type::Array)) {
    auto& numbers = context.WorldCoordinateSystem;
    // The array's length is not checked: with three entries, numbers 3 and up become 0.0 instead
    // of keeping their defaults.
    for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = DoubleAt(placement, i);
  }
  if (const Variant& north = map("TrueNorth"); north.Is(Variant::Type::Array)) {
    context.TrueNorth = {DoubleAt(north, 0), DoubleAt(north, 1)};
  }
  for (const Variant& entry : EntriesOf(map("HasSubContexts"))) {
    if (const VariantMap* subContext = MapOf(entry)) {
      // Children are appended, so a context that already has some keeps them.
      SubContextFromVariant(*subContext, context.HasSubContexts.emplace_back());
    }
  }
}

void SubContextFromVariant(const VariantMap& map, TIfcGeomReprSubContext& context) {
  ContextFromVariant(map, context);
  context.TargetScale = ValueOr(map("TargetScale"), 0.0);
  context.TargetView = TextOf(map("TargetView"));
}

}  // namespace ifcapi
