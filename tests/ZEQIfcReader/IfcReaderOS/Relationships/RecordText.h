#pragma once

#include <string>
#include <vector>

#include "ZEQIfcReader/IfcProjectTree/IfcRelationships.h"

// A record's attributes and lists on one line, and its children on indented lines below.
inline std::string TreeText(const ifcapi::TIfcObject& record, const std::string& indent = "") {
  std::string text;
  for (const auto& [name, value] : record.attributes) text += " " + name + "=" + value + ";";
  for (const auto& [name, items] : record.listAttributes) {
    text += " " + name;
    for (const std::string& item : items) text += "[" + item + "]";
  }
  for (const auto& [name, children] : record.children) {
    for (const auto& child : children) text += "\n  " + indent + name + ":" + TreeText(*child, indent + "  ");
  }
  return text;
}

// The trees of the records, each on a new line after its kind.
std::string Trees(const auto& records) {
  std::string text;
  for (const auto& record : records) text += "\n" + std::to_string(record->kind) + ":" + TreeText(*record);
  return text;
}

template <class Record>
std::vector<int> KindsOfChildren(const ifcapi::TIfcObject& record, const std::string& name) {
  std::vector<int> kinds;
  for (const auto& child : record.children.at(name)) kinds.push_back(static_cast<const Record&>(*child).kind);
  return kinds;
}

// Each error line on a new line.
inline std::string Errors(const ifcapi::IfcRelationships& relationships) {
  std::string text;
  for (auto line = relationships.ErrorBegin(); line != relationships.ErrorEnd(); ++line) text += "\n" + *line;
  return text;
}
