/*
 * Parses the bytes as STEP text and walks every attribute of every entity, aborting where the
 * resulting model breaks its own rules.
 */
#include <cstdint>
#include <cstdlib>

#include "ifc/StepReader.h"
#include "ifc/StepText.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// Text that the repair leaves unchanged was already valid UTF-8.
void RequireUtf8(const std::string& text) { Require(ifc::ToValidUtf8(text) == text); }

// Follows nested values down. Within a declared list the declared type is passed on and tested at
// depth 0; below that, the value's own type names the type of its items.
void Check(const BuildingModel& model, const ifc::Value& value, ifc::Type declared, int listDepth) {
  if (!value) return;
  Require(listDepth > 0 || ifc::IsA(value.type(), declared));
  if (value.entity()) Require(model.Find(value.entity()->id()) == value.entity());
  for (const ifc::Value& item : value.items()) {
    // Empty items are allowed only in the outer levels of a nested list.
    Require(item || listDepth > 1);
    Check(model, item, listDepth > 0 ? declared : ifc::InfoOf(value.type()).itemType, listDepth - 1);
  }
  RequireUtf8(value.toString());
}

void Check(const BuildingModel& model) {
  for (const std::string& error : model.Errors()) RequireUtf8(error);
  for (const BuildingEntity* entity : model.Entities()) {
    Require(model.Find(entity->id()) == entity);
    for (const ifc::AttributeInfo& attribute : ifc::InfoOf(entity->type()).attributes) {
      Check(model, entity->getAttribute(attribute.name), attribute.type, attribute.listDepth);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check(*ifc::ReadStepText({reinterpret_cast<const char*>(data), size}));
  return 0;
}
