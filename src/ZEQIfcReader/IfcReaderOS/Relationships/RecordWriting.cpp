#include "ZEQIfcReader/IfcReaderOS/Relationships/RecordWriting.h"

#include "ZEQIfcReader/IfcReaderOS/ZEQIfcAuxiliaryConverter.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcPropertyConverter.h"

namespace ZEQ {
namespace {

// The reader puts U+FFFD for a code that is no character.
bool IsDamaged(std::string_view text) { return text.find("\uFFFD") != std::string_view::npos; }

std::string TextOf(const ifc::Value& value) {
  if (Is<IfcUnit>(value)) return UnitToString(value.entity());
  if (Is<IfcActorSelect>(value)) return ActorSelectToString(value.entity());
  if (Is<IfcPropertyEnumeration>(value)) return value.entity()->getAttribute("EnumerationValues").toString();
  return value.toString();
}

std::string ClassTag(const ifc::Value& value) {
  using enum ifc::Type;
  for (const ifc::Type type :
       {IfcShapeAspect, IfcAppliedValueSelect, IfcAppliedValue, IfcTimeSeries, IfcUnit, IfcActorRole, IfcActorSelect}) {
    if (ifc::IsA(value.type(), type)) return std::string(" [") + ifc::InfoOf(type).name + "]";
  }
  return {};
}

}  // namespace

std::string CheckedText(std::string text, int& errorCount) {
  if (IsDamaged(text)) ++errorCount;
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
  if (child) record.children[name].push_back(std::move(child));
}

void AddAllAttributes(ifcapi::TIfcObject& record, const BuildingEntity& entity, int depth, ErrorLines* errors) {
  const std::vector<ifc::Attribute> attributes = entity.getAttributes();
  convertProperties(attributes, record.attributes);
  if (!errors) return;
  for (const auto& [name, value] : attributes) {
    const auto stored = value ? record.attributes.find(std::string(name)) : record.attributes.end();
    if (stored != record.attributes.end() && IsDamaged(stored->second))
      ReportLine(errors, depth, "Attr. '" + stored->first + "'" + ClassTag(value) + ": 1 conversion errors");
  }
}

}  // namespace ZEQ
