#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Qostra/Properties/IfcElementProperty.h"
#include "Qostra/qostra.h"

namespace Qostra {

class HostMemory;

// The type numbers of the classes that sets come from, each looked up by its name once. Most jobs meet only a few
// classes, whose names are searched faster than they are hashed.
class SetTypes {
 public:
  int Of(std::string_view className);

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };

  std::vector<std::pair<std::string, int>> m_firstNumbers;
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_laterNumbers;
};

// Builds the host's records of the sets, with every value as text, and returns their number. `out` is left alone when
// there are none. The GlobalId, ObjectType and element's Name are left out.
int PropertiesToManaged(const PropertySetMap& sets, const TElementPropertySet*& out, SetTypes& types,
                        HostMemory& memory);

}  // namespace Qostra
