#pragma once

#include <optional>
#include <unordered_map>

#include "Qostra/Parser/MeshTessellation.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcStyle.h"

namespace Qostra {

// The colours of a catalogue's surface styles. A style's description is parsed once, when it is first asked for.
class StyleColors {
 public:
  // The catalogue must outlive this object.
  explicit StyleColors(const ifcapi::StyleCatalogue& catalogue);

  // What the first usable surface style of the table says. A style without shading or rendering says "none".
  std::optional<IfcColor> Find(const ifcapi::IfcStylesTable& table);

 private:
  struct Entry {
    const std::string* unparsed = nullptr;
    bool isUsable = false;
    std::optional<IfcColor> color;
  };

  static Entry Parse(const std::string& description);

  std::unordered_map<int, Entry> m_entries;
};

}  // namespace Qostra
