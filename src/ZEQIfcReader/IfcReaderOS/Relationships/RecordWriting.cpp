/*
 * Copies attribute values and child records into the records that the converters build, and counts
 * the texts that could not be wholly decoded.
 */
#include "ZEQIfcReader/IfcReaderOS/Relationships/RecordWriting.h"

#include "ZEQIfcReader/IfcReaderOS/ZEQIfcAuxiliaryConverter.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcPropertyConverter.h"
#include "ZEQKernel/TextUtils.h"

namespace ZEQ {
namespace {

std::string TextOf(const ifc::Value& value) {
  if (Is<IfcUnit>(value)) return UnitToString(value.entity());
  if (Is<IfcActorSelect>(value)) return ActorSelectToString(value.entity());
  // The value is a reference to an enumeration entity, as in the "Enumerators" of a template, so
  // the text is made from that entity's list of values.
  if (Is<IfcPropertyEnumeration>(value)) return value.entity()->getAttribute("EnumerationValues").toString();
  return value.toString();
}

}  // namespace

std::string CheckedText(std::string text, int& errorCount) {
  // An undecoded text is counted but still returned, so it reaches the record.
  if (IsUndecoded(text)) ++errorCount;
  return text;
}

void AddTexts(ifcapi::TIfcObject& record, const BuildingEntity* entity, std::initializer_list<const char*> names,
              int& errorCount) {
  if (!entity) return;
  for (const char* name : names) {
    if (const ifc::Value value = entity->getAttribute(name))
      record.AddAttribute(name, CheckedText(TextOf(value), errorCount));
  }
}

void AddList(ifcapi::TIfcObject& record, const BuildingEntity* entity, const char* name, int& errorCount) {
  if (!entity) return;
  for (const ifc::Value& item : entity->getAttribute(name).items())
    record.listAttributes[name].push_back(CheckedText(item.toString(), errorCount));
}

void AddChild(ifcapi::TIfcObject& record, const char* name, std::shared_ptr<ifcapi::TIfcObject> child) {
  // The lookup creates the list, so it comes after the check: a name whose children are all null
  // gets no entry.
  if (child) record.children[name].push_back(std::move(child));
}

void AddAllAttributes(ifcapi::TIfcObject& record, const BuildingEntity& entity, int depth, ErrorLines* errors) {
  convertProperties(entity.getAttributes(), record.attributes, errors, depth);
}

}  // namespace ZEQ
