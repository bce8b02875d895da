#pragma once

#include "ZEQIfcReader/IfcReaderOS/Relationships/ErrorReport.h"

// The steps that the data-object converters are made of.
namespace ZEQ {

// The text itself. One that the reader could not wholly decode raises the count.
std::string CheckedText(std::string text, int& errorCount);

// Adds those of the named attributes that are set, empty ones too. The entity may be null.
void AddTexts(ifcapi::TIfcObject& record, const BuildingEntity* entity, std::initializer_list<const char*> names,
              int& errorCount);

// Appends the items of a list attribute to the list of the same name. The entity may be null.
void AddList(ifcapi::TIfcObject& record, const BuildingEntity* entity, const char* name, int& errorCount);

// Does nothing for a null child.
void AddChild(ifcapi::TIfcObject& record, const char* name, std::shared_ptr<ifcapi::TIfcObject> child);

// Stores what `convertProperties` makes of the entity over any attributes of the same names; lines are of `depth`.
void AddAllAttributes(ifcapi::TIfcObject& record, const BuildingEntity& entity, int depth, ErrorLines* errors);

}  // namespace ZEQ
