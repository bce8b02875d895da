/*
 * Turns attribute values into short display texts and stores them by name. Callers reach
 * AttributeText, which chooses a form by the value's type and hands referenced entities to
 * EntityText and everything unclassified to OtherText. An empty text means that there is nothing
 * to show, so the callers store nothing for it. Decoding errors are counted on the way, but only
 * StoreText, which serves both convertProperties overloads, can report them.
 */
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcPropertyConverter.h"

#include <algorithm>
#include <ctime>

#include "ZEQIfcReader/IfcReaderOS/ZEQIfcAuxiliaryConverter.h"
#include "ZEQKernel/TextUtils.h"
#include "ifc/classes/IfcActorRole.h"
#include "ifc/classes/IfcAppliedValue.h"
#include "ifc/classes/IfcShapeAspect.h"
#include "ifc/classes/IfcTimeSeries.h"

namespace ZEQ {
namespace {

constexpr std::string_view kClassPrefix = "Ifc";

// Local time, ending in a line feed.
std::string CalendarText(std::time_t seconds) {
  // ctime_r writes 24 characters of date and time, a line feed and the terminating null, which
  // makes 26 bytes.
  constexpr size_t kRoomForCtime = 26;
  char text[kRoomForCtime];
  return ctime_r(&seconds, text) ? text : "";
}

bool HasEnumInClassName(const ifc::Value& value) {
  return std::string_view(value.className()).find("Enum") != std::string_view::npos;
}

// Searches nested lists as well, so a single entity at any depth is enough.
bool ListsEntities(const ifc::Value& value) {
  return std::ranges::any_of(value.items(),
                             [](const ifc::Value& item) { return item.entity() || ListsEntities(item); });
}

// The first matching type wins. An entity of any other type gives an empty text, which is how
// plain references drop out of the result.
std::string EntityText(const BuildingEntity* entity) {
  if (const auto* aspect = As<IfcShapeAspect>(entity)) return aspect->m_Name.toString();
  if (const auto* applied = As<IfcAppliedValue>(entity)) return AppliedValueToString(applied);
  if (const auto* series = As<IfcTimeSeries>(entity)) return TimeSeriesToString(series);
  if (const auto* role = As<IfcActorRole>(entity)) return ActorRoleToString(role);
  if (Is<IfcUnit>(entity)) return UnitToString(entity);
  return Is<IfcActorSelect>(entity) ? ActorSelectToString(entity) : std::string();
}

// A text that could be taken for a class name is not shown.
std::string OtherText(const ifc::Value& value) {
  if (ListsEntities(value)) return {};
  std::string text = value.toString();
  // The prefix has three characters, so a text of two is cleared whatever it holds. "IfcWall" is
  // cleared too, while "IFCWALL" stays because the comparison minds letter case.
  if (text.size() < kClassPrefix.size() || text.starts_with(kClassPrefix)) text.clear();
  return text;
}

// The value must be set, as each caller checks beforehand. The order of the tests matters: a time
// stamp is a simple value, so the test for IfcAppliedValueSelect would claim it if that came
// first.
std::string AttributeText(const ifc::Value& value, int& errorCount) {
  if (IsExactly<IfcTimeStamp>(value)) return CalendarText(*value.integer());
  if (Is<IfcAppliedValueSelect>(value)) return DecodedOrUnknown(AppliedValueSelectToString(value), errorCount);
  if (HasEnumInClassName(value) || Is<IfcURIReference>(value)) return value.toString();
  std::string text = value.entity() ? EntityText(value.entity()) : OtherText(value);
  // An empty text returns before the decoding check, so having nothing to show cannot count as an
  // error.
  return text.empty() ? text : DecodedOrUnknown(std::move(text), errorCount);
}

// Compares without measuring the schema's name first, since a record asks for its texts by name often.
bool IsNamed(const ifc::AttributeInfo& attribute, std::string_view name) {
  const char* schemaName = attribute.name;
  for (const char character : name) {
    // A null character inside the name would match the schema name's terminator and let the walk
    // run past its end, so it ends the comparison here.
    if (character == '\0' || *schemaName != character) return false;
    ++schemaName;
  }
  // Refuses a mere prefix: "Nam" matches three letters of "Name" but stops at the "e".
  return *schemaName == '\0';
}

// Gives the first listed type that the value belongs to, not the value's own class, so the order
// of the list decides when several fit. A value of no listed type gets no tag.
std::string ClassTag(const ifc::Value& value) {
  using enum ifc::Type;
  for (const ifc::Type type :
       {IfcShapeAspect, IfcAppliedValueSelect, IfcAppliedValue, IfcTimeSeries, IfcUnit, IfcActorRole, IfcActorSelect}) {
    if (ifc::IsA(value.type(), type)) return std::string(" [") + ifc::InfoOf(type).name + "]";
  }
  return {};
}

// The two overloads let StoreText fill either container with the same code.
void Replace(std::map<std::string, std::string>& texts, std::string_view name, std::string text) {
  texts.insert_or_assign(std::string(name), std::move(text));
}

void Replace(AttributeTexts& texts, std::string_view name, std::string text) { texts.Set(name, std::move(text)); }

template <class Texts>
void StoreText(std::string_view name, const ifc::Value& value, Texts& texts, std::list<std::string>* errors,
               int depth) {
  int errorCount = 0;
  std::string text = AttributeText(value, errorCount);
  // The count is taken even without an error list; it is then simply dropped.
  if (errors && errorCount > 0) {
    errors->push_back(std::to_string(depth) + "> Attr. '" + std::string(name) + "'" + ClassTag(value) + ": " +
                      std::to_string(errorCount) + " conversion errors");
  }
  // An empty text leaves an earlier text of the same name in place.
  if (!text.empty()) Replace(texts, name, std::move(text));
}

}  // namespace

void convertProperties(std::span<const ifc::Attribute> attributes, std::map<std::string, std::string>& texts,
                       std::list<std::string>* errors, int depth) {
  for (const auto& [name, value] : attributes) {
    if (value) StoreText(name, value, texts, errors, depth);
  }
}

void convertProperties(const BuildingEntity& entity, AttributeTexts& texts, std::list<std::string>* errors, int depth) {
  for (const ifc::AttributeInfo& attribute : ifc::InfoOf(entity.type()).attributes) {
    if (const ifc::Value value = entity.getAttribute(attribute)) StoreText(attribute.name, value, texts, errors, depth);
  }
}

void appendMissingTexts(const BuildingEntity& entity, std::vector<AttributeTexts::NamedText>& texts) {
  for (const ifc::AttributeInfo& attribute : ifc::InfoOf(entity.type()).attributes) {
    const ifc::Value value = entity.getAttribute(attribute);
    const std::string_view name = attribute.name;
    // The name is looked up before the text is made, which spares the conversion for names already
    // present. The search also sees what this call has appended, so a repeated name is added once.
    if (!value || std::ranges::find(texts, name, &AttributeTexts::NamedText::first) != texts.end()) continue;
    // The count is needed only for the call. A text that fails to decode is still appended in its
    // replaced form.
    int errorCount = 0;
    if (std::string text = AttributeText(value, errorCount); !text.empty()) texts.emplace_back(name, std::move(text));
  }
}

std::string attributeText(const BuildingEntity& entity, std::string_view name) {
  for (const ifc::AttributeInfo& attribute : ifc::InfoOf(entity.type()).attributes) {
    if (!IsNamed(attribute, name)) continue;
    int errorCount = 0;
    const ifc::Value value = entity.getAttribute(attribute);
    // An empty text does not end the search; a later attribute of the same name may still supply
    // one.
    if (std::string text = value ? AttributeText(value, errorCount) : std::string(); !text.empty()) return text;
  }
  return {};
}

std::string TimeSeriesToString(const IfcTimeSeries* series) {
  if (!series) return {};
  // The brackets and separators are fixed, so any series that exists gives a text that is not
  // empty.
  return series->m_Name.toString() + " (" + series->m_StartTime.toString() + " - " + series->m_EndTime.toString() +
         ") " + series->m_TimeSeriesDataType.toString() + ", " + series->m_DataOrigin.toString();
}

}  // namespace ZEQ
