#pragma once

#include <map>
#include <span>
#include <string>

#include "ifc/Entity.h"

namespace ZEQ {

// Stores a text for each attribute that has a presentable value, replacing one of the same name. Unset attributes and
// mere references to entities leave nothing. It cannot fail, because the model's texts are valid UTF-8 already.
void convertProperties(std::span<const ifc::Attribute> attributes, std::map<std::string, std::string>& texts);

// No series reads as no text.
std::string TimeSeriesToString(const IfcTimeSeries* series);

}  // namespace ZEQ
