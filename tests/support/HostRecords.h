#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/HostMeshes.h"

// A host's own copies of what the library sends.
namespace test_host {

struct Property {
  std::optional<int> kind;  // A QostraValueKind; nothing when the property has no value.
  std::vector<std::string> texts;
  short unit = 0;

  bool operator==(const Property&) const = default;
};

struct PropertySet {
  int type = 0;
  std::map<std::string, Property> properties;

  bool operator==(const PropertySet&) const = default;
};

struct GridAxis {
  int id = 0;
  int curveKind = 0;
  std::vector<double> coordinates;
  std::wstring tag;
};

struct Grid {
  Placement placement{};
  std::vector<GridAxis> axes;
};

struct Node {
  // The meshes are left for the host to look up.
  explicit Node(const TIfcNode& record);

  // The one text of a property. Throws when there is no such property.
  const std::string& Text(const std::string& set, const std::string& property) const;

  std::string globalId;
  std::optional<std::string> parentGlobalId;
  std::string className;
  std::string name;
  std::optional<std::vector<int>> itemTypes;  // Nothing for a structure.
  int state = 0;
  std::map<std::string, PropertySet> propertySets;
  std::optional<Grid> grid;
  Shape meshes;
};

struct Solid {
  int type = 0;
  std::vector<std::string> buffers;
  Bounds box{};
  std::vector<Placement> placements;

  bool operator==(const Solid&) const = default;
};

struct ProgressReport {
  int stage = 0;
  int percent = 0;
  std::string text;

  bool operator==(const ProgressReport&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ProgressReport& report) {
  return out << '(' << report.stage << ", " << report.percent << ", \"" << report.text << "\")";
}

struct Clash {
  std::string first;
  int firstType = 0;
  std::string second;
  int secondType = 0;
  Shape meshes;
  bool isWeak = false;
};

struct ClashProgress {
  int total = 0;
  int done = 0;
  int found = 0;
  int stage = 0;

  bool operator==(const ClashProgress&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ClashProgress& report) {
  return out << '(' << report.total << ", " << report.done << ", " << report.found << ", " << report.stage << ')';
}

// Throws unless the pointer is null exactly when the length is 0.
std::string CopyBytes(const char* bytes, int length);

}  // namespace test_host
