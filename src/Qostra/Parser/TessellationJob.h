#pragma once

#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Qostra/Parser/StyleColors.h"
#include "ZEQKernel/Tessellation.h"
#include "q7g/values/Box.h"

namespace Qostra {

// A solid as the solid storage gets it, and a box around it, in its item's coordinates. No bytes are no solid.
struct SolidImage {
  std::vector<char> bytes;
  MbCube box;
};

// What holds for all objects of one job, and what is remembered from one to the next. The caches are keyed by item
// id, and know nothing of instances with openings.
struct TessellationJob {
  TessellationJob(unsigned context, ifcapi::StyleCatalogue catalogue, double millimetresPerUnit)
      : contextId(context), styles(std::move(catalogue)), scale(millimetresPerUnit) {}
  TessellationJob(const TessellationJob&) = delete;

  const unsigned contextId;
  const ifcapi::StyleCatalogue styles;
  const double scale;
  StyleColors styleColors{styles};

  // The items whose mesh has been made, and sent unless it was empty.
  std::unordered_set<unsigned> sentMeshIds;
  // For a mesh that was sent in parts, the colour of each, which may be null.
  std::unordered_map<unsigned, std::vector<std::shared_ptr<ZEQ::Tessellation::Color>>> meshColors;
  // For a mesh whose vertices are relative to points near them, the point of the whole or of each part.
  std::unordered_map<unsigned, std::vector<std::array<double, 3>>> meshOrigins;
  // Of a mesh whose later uses far from the origin may need vertices of their own: the parts as they were sent.
  std::unordered_map<unsigned, std::vector<std::shared_ptr<ZEQ::Tessellation>>> farParts;
  // The copies of parts that were sent for such uses, by mesh, part and the shift of their vertices.
  std::map<std::tuple<unsigned, unsigned, std::array<double, 3>>, unsigned> farCopies;
  // The solids that are likely to be needed again, and the items that are known to have none.
  std::unordered_map<unsigned, SolidImage> meshSolids;
  // The state bits for every user of an item that gave no mesh, or an empty one.
  std::unordered_map<unsigned, int> meshlessStates;

  // For the next instance with openings, or copy of a part for a far use. STEP numbers stay below the first of these.
  unsigned nextOwnMeshId = 1u << 31;
};

}  // namespace Qostra
