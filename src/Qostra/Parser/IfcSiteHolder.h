#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Qostra/Parser/DriverRecords.h"

struct IfcObjectDefinition;

namespace Qostra {

// A site with geometry of its own reaches the host twice: as the real site, a container without meshes, and below it
// as a derived structure that carries the terrain. This ties the two together.
class IfcSiteHolder {
 public:
  // Derives `fakeGlobalId` too.
  void setRealGlobalId(const std::string& globalId);
  void setRealIfcStructure(ifcapi::TIfcStructure structure) { realStructure = std::move(structure); }
  const ifcapi::TIfcStructure& getRealIfcStructure() const { return realStructure; }
  IfcStructure getFakeIfcStructure(const IfcObjectDefinition* object, const std::string& parentGlobalId) const;

  std::string realGlobalId;
  std::string fakeGlobalId;

 private:
  ifcapi::TIfcStructure realStructure;
};

// Moves every character along the alphabet of GlobalIds, wrapping round once. One outside it stands at -1.
std::string shift(const std::string& text, int amount);

// The position of the first equal element, or -1.
template <class T>
int index_of(const std::vector<T>& values, const T& value) {
  const auto found = std::ranges::find(values, value);
  return found == values.end() ? -1 : static_cast<int>(found - values.begin());
}

}  // namespace Qostra
