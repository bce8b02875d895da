/*
 * Splits a solid into parts and moves all but one into new solids. Null faces are dropped, closed
 * lumps stay whole and open ones fall apart into sheets. Only DetachParts then joins parts that
 * share a vertex, so it may return 0 where IsMultiSolid says true.
 */
#include "q7g/checks/Parts.h"

#include <algorithm>

#include "q7g/booleans/Lumps.h"
#include "q7g/topology/ShellIndex.h"
#include "q7g/values/DisjointSets.h"

namespace {

using Faces = std::vector<SPtr<MbFace>>;

void AppendSheets(const Faces& faces, std::vector<Faces>& parts) {
  const std::vector<uint32_t> sheetOfFace = ShellIndex(faces).NumberParts();
  const size_t first = parts.size();
  // Sheets are numbered from 0: after two parts, faces of sheets 0, 1 and 0 extend the list to
  // four and go to 2, 3 and 2. The maximum needs at least one face.
  parts.resize(first + std::ranges::max(sheetOfFace) + 1);
  for (size_t face = 0; face < faces.size(); ++face) parts[first + sheetOfFace[face]].push_back(faces[face]);
}

std::vector<Faces> FindParts(const MbSolid& solid) {
  if (!solid.GetShell()) return {};
  Faces faces = solid.GetShell()->GetFaces();
  std::erase(faces, nullptr);
  std::vector<planar::Lump> lumps;
  planar::AppendLumps(MakeSPtr<MbFaceShell>(std::move(faces)), lumps);
  std::vector<Faces> parts;
  for (const planar::Lump& lump : lumps) {
    // Cutting a closed lump into sheets would part a void from its body, since the two share no
    // edges.
    if (lump.shell->IsClosed()) {
      parts.push_back(lump.shell->GetFaces());
    } else {
      AppendSheets(lump.shell->GetFaces(), parts);
    }
  }
  return parts;
}

std::vector<Faces> JoinAtSharedVertices(const std::vector<Faces>& parts) {
  DisjointSets groups(parts.size());
  KeyIndex<const MbVertex*> vertices;
  std::vector<uint32_t> firstPartOfVertex;
  for (uint32_t part = 0; part < parts.size(); ++part) {
    for (const MbVertex* vertex : ShellIndex(parts[part]).NumberVertices()) {
      const auto [number, isNew] = vertices.Add(vertex);
      if (isNew) firstPartOfVertex.push_back(part);
      groups.Join(firstPartOfVertex[number], part);
    }
  }
  std::vector<Faces> joined(parts.size());
  for (uint32_t part = 0; part < parts.size(); ++part) {
    std::ranges::copy(parts[part], std::back_inserter(joined[groups.Find(part)]));
  }
  // A group gathers in the slot of its representative, and the slots of its other members stay
  // empty.
  std::erase_if(joined, [](const Faces& faces) { return faces.empty(); });
  return joined;
}

// An infinite or NaN diagonal becomes kHuge, as sorting needs numbers that compare consistently.
double SizeOf(const planar::Lump& lump) { return std::min(Math::kHuge, lump.box.GetDiagonal()); }

}  // namespace

bool IsMultiSolid(const MbSolid& solid) { return FindParts(solid).size() > 1; }

size_t DetachParts(MbSolid& solid, std::vector<SPtr<MbSolid>>& parts, bool sort, const MbSNameMaker& names) {
  std::vector<planar::Lump> lumps;
  for (Faces& faces : JoinAtSharedVertices(FindParts(solid))) {
    lumps.emplace_back(MakeSPtr<MbFaceShell>(std::move(faces), solid.IsClosed()));
  }
  // The solid is untouched up to here, so a single part leaves it as it was.
  if (lumps.size() < 2) return 0;
  if (sort) std::ranges::stable_sort(lumps, std::greater(), SizeOf);
  solid.SetShell(lumps.front().shell);
  for (const planar::Lump& lump : std::span(lumps).subspan(1)) {
    parts.push_back(MakeSPtr<MbSolid>(lump.shell, names));
    parts.back()->CopyAttributes(solid);
  }
  return lumps.size() - 1;
}
