/*
 * Turns a few lines of IFC text into a read model and its project tree, and turns parts of that
 * tree back into short strings that a test can compare. Text passes through FileOf, ReaderOf and
 * TreeOf, each built on the one before. The string helpers go by the Name attribute, and the
 * lookups by name throw when nothing matches, so a wrong name stops the test with a message.
 */
#pragma once

#include <gmock/gmock.h>

#include "ZEQIfcReader/IfcProjectTree/IfcProjectTree.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "support/IfcFile.h"

namespace ifcapi {

// A file in which a line like "#1=IFCWALL(A)" is short for a wall whose GlobalId and Name are "A".
inline IfcFile FileOf(std::string lines, IfcFileOptions options = {}) {
  // Replaces a bare capitalised first argument: IFCWALL(A) becomes IFCWALL('A',$,'A'). A word that
  // ends at another bracket is a typed value, as in IFCMEASUREWITHUNIT(IFCREAL(2.),#2), and stays.
  // Arguments that start with a quote, a digit, # or @ stay too.
  for (size_t open = lines.find('('); open != std::string::npos; open = lines.find('(', open + 1)) {
    const size_t end = lines.find_first_of(",()", open + 1);
    if (!base::IsUpper(lines[open + 1]) || lines[end] == '(') continue;
    const std::string name = "'" + lines.substr(open + 1, end - open - 1) + "'";
    lines.replace(open + 1, end - open - 1, name + ",$," + name);
  }
  return IfcFile(lines, std::move(options));
}

inline std::shared_ptr<TIfcReader> ReaderOf(std::string lines, IfcFileOptions options = {}) {
  auto reader = std::make_shared<TIfcReader>(FileOf(std::move(lines), std::move(options)).Read());
  // Any message fails the test, so a text that should cause one has to be read without this
  // function.
  EXPECT_EQ(reader->GetAllMessages(), "");
  return reader;
}

inline IfcProjectTree TreeOf(std::string lines, IfcFileOptions options = {}) {
  return {ReaderOf(std::move(lines), std::move(options)), true};
}

inline std::string NameOf(const ElementLink& link) { return link.expired() ? "-" : link.lock()->GetAttribute("Name"); }
inline std::string NameOf(const ProjectNode* node) { return node ? node->data.GetAttribute("Name") : "-"; }

inline std::string NamesOf(const auto& links) {
  std::string names;
  for (const auto& link : links) names += (names.empty() ? "" : " ") + NameOf(link);
  return names;
}

inline std::string ElementNamesOf(const IfcProjectTree& tree) {
  return NamesOf(SharedElements(tree.ElementsBegin(), tree.ElementsEnd()));
}

// Such as "Project .Site ..Building[A B]": a point for each level, and the elements of a node in brackets.
inline std::string OutlineOf(const IfcProjectTree& tree) {
  std::string outline;
  for (auto level = tree.LevelBegin(); level != tree.LevelEnd(); ++level) {
    outline += (outline.empty() ? "" : " ") + std::string(level.depth(), '.') + NameOf(level.node());
    if (!level->elements.empty()) outline += "[" + NamesOf(level->elements) + "]";
  }
  return outline;
}

// The first match wins, and the result is a reference, so the tree has to outlive it.
inline const TIfcElement& ElementNamed(const IfcProjectTree& tree, const std::string& name) {
  for (auto element = tree.ElementsBegin(); element != tree.ElementsEnd(); ++element) {
    if (NameOf(*element) == name) return **element;
  }
  throw std::runtime_error("No element " + name);
}

inline const ProjectNode& NodeNamed(const IfcProjectTree& tree, const std::string& name) {
  for (const ProjectNode& node : tree.Structures()) {
    if (NameOf(&node) == name) return node;
  }
  throw std::runtime_error("No node " + name);
}

inline ErrorList LogOf(const IfcProjectTree& tree) { return {tree.ErrorBegin(), tree.ErrorEnd()}; }

}  // namespace ifcapi
