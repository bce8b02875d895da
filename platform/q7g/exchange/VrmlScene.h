#pragma once

#include <deque>
#include <map>
#include <span>

#include "q7g/exchange/Reading.h"

namespace q7g::vrml {

struct Node;

// The value of a field of any type. TRUE and FALSE are 1 and 0; strings are not kept.
struct Field {
  std::vector<double> numbers;
  std::vector<const Node*> nodes;
};

struct Node {
  std::string_view type;
  std::map<std::string_view, const Field*> fields;
  // How deep the nodes below it nest.
  int height = 0;

  // A field that is not given is empty, or has the default.
  std::span<const double> Numbers(std::string_view field) const;
  std::span<const Node* const> Nodes(std::string_view field) const;
  double Number(std::string_view field, double otherwise) const;
  MbVector3D Vector(std::string_view field, const MbVector3D& otherwise = {}) const;
  // The numbers of a field of the node in a field.
  std::span<const double> Numbers(std::string_view nodeField, std::string_view field) const;
};

// The nodes of a VRML 2.0 text, with names and prototypes resolved. They form no loop, and refer into the text.
struct Scene {
  std::vector<const Node*> roots;
  std::deque<Node> nodes;
  std::deque<Field> fields;
};

// Throws a `FormatError`.
Scene ParseScene(std::string_view text);

}  // namespace q7g::vrml
