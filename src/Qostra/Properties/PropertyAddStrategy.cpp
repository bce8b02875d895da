/*
 * Filters properties on their way into a set: both strategies require a name, one also requires
 * content, and what passes goes to set_property.
 */
#include "Qostra/Properties/PropertyAddStrategy.h"

namespace Qostra {
namespace {

bool HasName(const IfcElementProperty& property) { return !property.name.empty(); }

// Only a missing value or an empty text counts as no content; 0, false and an empty vector pass.
bool HasNameAndContent(const IfcElementProperty& property) {
  const auto* text = std::get_if<std::string>(&property.value);
  return HasName(property) && property.HasValue() && !(text && text->empty());
}

}  // namespace

void AddEmptyPropertyStrategy::Copy(const IfcElementProperty& property, IfcElementPropertySet& set) {
  if (HasName(property)) set_property(set.properties, property);
}

// A refused property is not moved from, so the caller's object keeps its contents.
void AddEmptyPropertyStrategy::Move(IfcElementProperty&& property, IfcElementPropertySet& set) {
  if (HasName(property)) set_property(set.properties, std::move(property));
}

void DoNotAddEmptyPropertyStrategy::Copy(const IfcElementProperty& property, IfcElementPropertySet& set) {
  if (HasNameAndContent(property)) set_property(set.properties, property);
}

void DoNotAddEmptyPropertyStrategy::Move(IfcElementProperty&& property, IfcElementPropertySet& set) {
  if (HasNameAndContent(property)) set_property(set.properties, std::move(property));
}

}  // namespace Qostra
