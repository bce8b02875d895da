/*
 * Gathers neighbouring facets of one source into patches and traces the rims around them.
 * LinkSides first pairs each side with the one that runs back along it, then FindPatches marks the
 * sides inside a patch and joins their faces. Tracing starts only when every inner side is marked,
 * because a walk along the rim has to step across them.
 */
#include "q7g/booleans/Patches.h"

#include "q7g/values/DisjointSets.h"
#include "q7g/values/KeyIndex.h"

namespace planar {
namespace {

// The side that starts at a corner. It has that corner's index.
struct HalfEdge {
  Index face;
  Index next;
  Index opposite = kNone;
  // It lies between two facets of one patch.
  bool isInner = false;
  bool isTraced = false;
};

// Sides, keys and corners share one numbering, which holds because the loops lie in `corners` one
// after the other, in the order of the faces.
std::optional<std::vector<HalfEdge>> LinkSides(const Polyhedron& shape) {
  std::vector<HalfEdge> sides;
  sides.reserve(shape.corners.size());
  KeyIndex<uint64_t> keys(shape.corners.size());
  for (Index face = 0; face < shape.faces.size(); ++face) {
    for (const Range& loop : shape.faces[face].loops.Of(shape.loops)) {
      for (Index corner = loop.begin; corner < loop.end; ++corner) {
        sides.push_back({face, corner + 1 < loop.end ? corner + 1 : loop.begin});
        // A repeated key means that two sides run the same way between the same points, so no
        // unique opposite exists.
        if (!keys.Add(DirectedKey(shape.corners[corner], shape.corners[sides.back().next])).second) return std::nullopt;
      }
    }
  }
  for (Index corner = 0; corner < sides.size(); ++corner) {
    sides[corner].opposite = keys.Find(DirectedKey(shape.corners[sides[corner].next], shape.corners[corner]));
    if (sides[corner].opposite == kNone) return std::nullopt;
  }
  return sides;
}

std::vector<RimSide> TraceRim(const Polyhedron& shape, std::vector<HalfEdge>& sides, Index side) {
  std::vector<RimSide> rim;
  while (!sides[side].isTraced) {
    sides[side].isTraced = true;
    rim.push_back({shape.corners[side], shape.faces[sides[sides[side].opposite].face].source.face});
    // An inner side is crossed to its opposite, whose next side leaves from the same point. Take
    // triangles 0-1-2 and 0-2-3 with sides numbered 0 to 5: after side 1, side 2 is inner, its
    // opposite is 3, and the walk goes on with 4. The rim is 0, 1, 4, 5.
    side = sides[side].next;
    while (sides[side].isInner) side = sides[sides[side].opposite].next;
  }
  return rim;
}

}  // namespace

std::optional<std::vector<Patch>> FindPatches(const Polyhedron& shape, const std::function<bool(Index)>& isFaceted) {
  std::optional<std::vector<HalfEdge>> sides = LinkSides(shape);
  if (!sides) return std::nullopt;
  DisjointSets groups(shape.faces.size());
  for (HalfEdge& side : *sides) {
    const Index neighbour = (*sides)[side.opposite].face;
    const Index source = shape.faces[side.face].source.face;
    side.isInner = source == shape.faces[neighbour].source.face && isFaceted(source);
    if (side.isInner) groups.Join(side.face, neighbour);
  }
  std::vector<Patch> patches;
  std::vector<Index> patchOfGroup(shape.faces.size(), kNone);
  for (Index index = 0; index < sides->size(); ++index) {
    const HalfEdge& side = (*sides)[index];
    // Groups get their patch when their first side turns up, which puts the patches in the order
    // of their first faces.
    Index& patch = patchOfGroup[groups.Find(side.face)];
    if (patch == kNone) {
      patch = Count(patches);
      patches.push_back({shape.faces[side.face].source});
    }
    // TraceRim marks the whole rim, so the later sides of it start no second one. A patch with
    // inner sides only, such as a closed surface of one source, has no rims.
    if (!side.isInner && !side.isTraced) patches[patch].rims.push_back(TraceRim(shape, *sides, index));
  }
  return patches;
}

}  // namespace planar
