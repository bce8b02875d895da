#pragma once

#include <list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ZEQIfcReader/IfcReaderOS/AttributeTexts.h"
#include "ifc/Entity.h"

namespace ZEQ {

// Stores a text for each attribute that has a presentable value, replacing one of the same name. Unset attributes and
// mere references to entities leave nothing. A text that the reader could not decode is stored as "UNKNOWN" and, with
// `errors` given, appends "3> Attr. 'Name' [IfcAppliedValueSelect]: 1 conversion errors" with `depth` in front.
// Enumerators, addresses and time stamps are stored as they are.
void convertProperties(std::span<const ifc::Attribute> attributes, std::map<std::string, std::string>& texts,
                       std::list<std::string>* errors = nullptr, int depth = 3);
// The same for the explicit attributes of `entity`.
void convertProperties(const BuildingEntity& entity, AttributeTexts& texts, std::list<std::string>* errors = nullptr,
                       int depth = 3);

// Appends the name and text of each attribute of `entity` that `convertProperties` would store and that `texts` does
// not name yet. It makes no text for the others.
void appendMissingTexts(const BuildingEntity& entity, std::vector<AttributeTexts::NamedText>& texts);

// The text that `convertProperties` would store for the attribute of that name; empty when it would store none.
std::string attributeText(const BuildingEntity& entity, std::string_view name);

// No series reads as no text.
std::string TimeSeriesToString(const IfcTimeSeries* series);

}  // namespace ZEQ
