/*
 * Splits a shell into connected parts and sorts these into bodies, voids and open sheets; the way
 * back packs many shells into one. The faces are first grouped by part number, then the sign of a
 * rough volume tells a closed part that faces outwards from one that faces inwards. Voids are
 * placed only once all bodies are known, since each goes to the tightest box around it. Bodies are
 * appended before the sheets, which share one lump.
 */
#include "q7g/booleans/Lumps.h"

#include <algorithm>

#include "q7g/meshing/MassProperties.h"
#include "q7g/topology/ShellIndex.h"

namespace planar {
namespace {

using Faces = std::vector<SPtr<MbFace>>;

// Enough to tell a void from a body.
constexpr double kRoughVolume = 0.1;

struct Part {
  Faces faces;
  bool isClosed = true;
};

// The part numbers index the result directly, so there must be at least one face: the largest of
// no numbers is undefined. AppendLumps returns early for an empty shell.
std::vector<Part> GroupFaces(const MbFaceShell& shell, const ShellIndex& index,
                             const std::vector<uint32_t>& partOfFace) {
  std::vector<Part> parts(std::ranges::max(partOfFace) + 1);
  for (size_t face = 0; face < partOfFace.size(); ++face) {
    Part& part = parts[partOfFace[face]];
    part.faces.push_back(shell.GetFaces()[face]);
    // A single boundary edge makes the whole part open.
    for (const uint32_t edge : index.EdgesOfFace(face)) part.isClosed &= !index.IsBoundaryFace(edge);
  }
  return parts;
}

// A void that no body encloses is a body itself, inside out.
void PlaceVoids(std::span<const Lump> voids, std::vector<Lump>& bodies) {
  // The size is fixed before any void is turned into a body, so such a body never takes in a later
  // void.
  std::vector<Faces> voidFaces(bodies.size());
  for (const Lump& cavity : voids) {
    std::optional<size_t> tightest;
    for (size_t body = 0; body < voidFaces.size(); ++body) {
      const MbCube& box = bodies[body].box;
      // Of nested boxes the innermost wins: with sides of 10 and 6 around a void of 2, the 6
      // replaces the 10, whichever comes first. Where boxes overlap without nesting, the earlier
      // one stays.
      if (box.Contains(cavity.box) && (!tightest || bodies[*tightest].box.Contains(box))) tightest = body;
    }
    if (tightest) {
      std::ranges::copy(cavity.shell->GetFaces(), std::back_inserter(voidFaces[*tightest]));
    } else {
      bodies.emplace_back(cavity.shell->Reversed());
    }
  }
  for (size_t body = 0; body < voidFaces.size(); ++body) {
    if (voidFaces[body].empty()) continue;
    const Faces& outer = bodies[body].shell->GetFaces();
    voidFaces[body].insert(voidFaces[body].begin(), outer.begin(), outer.end());
    // A new shell is made because the old one may be the caller's. The box stays valid, since it
    // contains those of the voids.
    bodies[body].shell = MakeSPtr<MbFaceShell>(std::move(voidFaces[body]), true);
  }
}

}  // namespace

void AppendLumps(const SPtr<MbFaceShell>& shell, std::vector<Lump>& lumps) {
  if (!shell || shell->GetFacesCount() == 0) return;
  const ShellIndex index(shell->GetFaces());
  const std::vector<uint32_t> partOfFace = index.NumberParts();
  // A lone part is passed on unmeasured, so it keeps its orientation even when it is inside out.
  if (std::ranges::max(partOfFace) == 0) {
    lumps.emplace_back(shell);
    return;
  }
  std::vector<Lump> bodies;
  std::vector<Lump> voids;
  Faces sheets;
  for (Part& part : GroupFaces(*shell, index, partOfFace)) {
    if (part.isClosed) {
      auto closed = MakeSPtr<MbFaceShell>(std::move(part.faces), true);
      (MeasureShell(*closed, kRoughVolume).volume < 0 ? voids : bodies).emplace_back(std::move(closed));
    } else {
      std::ranges::move(part.faces, std::back_inserter(sheets));
    }
  }
  PlaceVoids(voids, bodies);
  std::ranges::move(bodies, std::back_inserter(lumps));
  if (!sheets.empty()) lumps.emplace_back(MakeSPtr<MbFaceShell>(std::move(sheets)));
}

SPtr<MbFaceShell> PackShells(std::span<const SPtr<MbFaceShell>> shells) {
  size_t count = 0;
  for (const SPtr<MbFaceShell>& shell : shells) count += shell ? shell->GetFacesCount() : 0;
  Faces faces;
  faces.reserve(count);
  bool isClosed = true;
  for (const SPtr<MbFaceShell>& shell : shells) {
    if (!shell || shell->GetFacesCount() == 0) continue;
    isClosed &= shell->IsClosed();
    // A face can have a use count of one and still be visible to others through a shell that they
    // hold, so a shared shell has all its faces copied.
    const bool isShellShared = shell->GetUseCount() > 1;
    for (const SPtr<MbFace>& face : shell->GetFaces()) {
      faces.push_back(isShellShared || face->GetUseCount() > 1 ? face->Duplicate() : face);
    }
  }
  return faces.empty() ? nullptr : MakeSPtr<MbFaceShell>(std::move(faces), isClosed);
}

}  // namespace planar
