#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Qostra/Parser/MeshTessellation.h"
#include "Qostra/Properties/IfcElementProperty.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcStructure.h"
#include "ZEQIfcTypes/ZEQIfcTypes.h"

namespace ifcapi {
class TIfcElement;
}

namespace Qostra {

struct GridObject {
  struct GridAxis {
    int id = 0;
    int curveKind = 0;                // A QostraAxisKind.
    std::vector<double> coordinates;  // Of every point in turn, or a circle's centre and then its radius.
    std::wstring tag;
  };

  std::array<double, 16> placement{};  // Row by row, from the axes' coordinates to millimetres.
  std::vector<GridAxis> axes;          // U, then V, then W.
};

// What the host is told of a spatial structure.
struct IfcStructure {
  std::string parentGlobalId;  // Empty for the root.
  ifcapi::TIfcStructure structure;
  std::vector<MeshTessellation> meshes;
  std::shared_ptr<GridObject> grid;
  std::map<std::string, std::string> attributes;
  PropertySetMap propertySets;
  int state = 0;  // QostraState bits.
};

// What the host is told of an element. The IFC entity of this name is `::IfcElement`.
struct IfcElement {
  std::string parentGlobalId;  // Of the containing structure, or of the element that this one is a part of.
  std::string globalId;        // Used only when `element` is null, as it is for a 3D model.
  std::shared_ptr<ifcapi::TIfcElement> element;
  std::vector<MeshTessellation> meshes;
  std::map<std::string, std::string> attributes;  // Used only when `element` is null.
  PropertySetMap propertySets;
  std::vector<ZEQ::IfcTypes::Enum> itemTypes;  // The classes of the representation items, ascending, each once.
  int state = 0;                               // QostraState bits.
};

// An element as the tree gives it, before it is sent. The GlobalIds are those of records of the tree, so an entry
// must not outlive its tree.
struct FoundElement {
  std::string_view parentGlobalId;  // Of the containing structure, or of the element that this one is a part of.
  std::shared_ptr<ifcapi::TIfcElement> element;
};

using StructureMap = std::map<std::string, IfcStructure>;
// By the GlobalId of each element's record.
using ElementMap = std::map<std::string_view, FoundElement>;

}  // namespace Qostra
