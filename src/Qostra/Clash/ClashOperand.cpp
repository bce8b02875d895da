/*
 * Turns stored solids into lumps with boxes, and uses those boxes to rule out pairs before a
 * Boolean is run on them. LoadPieces reads and places the buffers, and a ClashOperand then splits
 * each piece into lumps. The box tests err on the side of true: a pair that passes may still have
 * no common body.
 */
#include "Qostra/Clash/ClashOperand.h"

#include <cmath>

#include "Qostra/Clash/ClashUtils.h"
#include "Qostra/Interfaces/IfcSolidStorage.h"
#include "ZEQIfcReader/IfcProjectTree/IfcSolid.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcProjectUtils.h"
#include "ZEQKernel/Diagnostics.h"
#include "q7g/booleans/Lumps.h"

namespace Qostra {
namespace {

// In millimetres: faces that are closer than this are left for the Boolean to judge.
constexpr double kNear = 0.01;
// Beyond this, comparing each face with each would take longer than the Boolean that it might spare.
constexpr size_t kMostFacePairs = 1'000'000;

// Boxes that are apart give a pmin above the pmax, so callers check Intersect first. Spans of 0 to
// 5 and 3 to 8 give 3 to 5.
MbCube Overlap(const MbCube& a, const MbCube& b) {
  MbCube overlap;
  for (int axis = 0; axis < 3; ++axis) {
    overlap.pmin[axis] = std::max(a.pmin[axis], b.pmin[axis]);
    overlap.pmax[axis] = std::min(a.pmax[axis], b.pmax[axis]);
  }
  return overlap;
}

// The pointers lead into the lump's own faceBoxes, so they hold only while the lump stays where it
// is.
std::vector<const MbCube*> FaceBoxesNear(const ClashLump& lump, const MbCube& region) {
  std::vector<const MbCube*> near;
  for (const MbCube& box : lump.faceBoxes) {
    if (box.Intersect(region, kNear)) near.push_back(&box);
  }
  return near;
}

bool MayFacesMeet(const ClashLump& a, const ClashLump& b) {
  const auto facesOfA = FaceBoxesNear(a, b.box);
  const auto facesOfB = FaceBoxesNear(b, a.box);
  // With 1001 faces near on one side and 1000 on the other, the product of 1,001,000 passes the
  // limit, and the pair goes to the Boolean without a comparison.
  return facesOfA.size() * facesOfB.size() > kMostFacePairs ||
         std::ranges::find_first_of(facesOfA, facesOfB, [](const MbCube* one, const MbCube* other) {
           return one->Intersect(*other, kNear);
         }) != facesOfA.end();
}

// Sheets need not hang together, so that some may lie inside while others lie far away.
bool MayEnclose(const ClashLump& outer, const ClashLump& inner) {
  const auto reachesIn = [&](const MbCube& face) { return face.Intersect(outer.box); };
  // A connected closed body that lies inside has all its faces within the outer box, so a single
  // face outside rules it out.
  return outer.solid->IsClosed() && (inner.solid->IsClosed() ? std::ranges::all_of(inner.faceBoxes, reachesIn)
                                                             : std::ranges::any_of(inner.faceBoxes, reachesIn));
}

}  // namespace

std::vector<SPtr<MbSolid>> LoadPieces(const IfcSolidStorageItem& item, const std::array<double, 16>& modelPlacement) {
  const MbMatrix3D modelMatrix = utils::get_model_matrix(modelPlacement);
  std::vector<SPtr<MbSolid>> pieces;
  for (size_t i = 0; i < item.buffers.size(); ++i) {
    SPtr<MbSolid> storedSolid(ifcapi::IfcSolid::Load(item.buffers[i])->GetSolid());
    if (!ZEQ_CHECK_MSG(storedSolid, item.globalId.c_str())) continue;
    // A buffer beyond the end of the placements gets the model's matrix alone.
    const MbMatrix3D placement = i < item.placements.size()
                                     ? ifcapi::ArrayTransform(item.placements[i]).GetMatrixFrom() * modelMatrix
                                     : modelMatrix;
    // A determinant that is zero, subnormal, infinite or not a number is refused; a negative one,
    // as of a mirroring, passes.
    const bool isPlacementRegular =
        std::isnormal(placement.Determinant()) && std::isfinite(ToVector(placement.GetOrigin()).Length());
    if (!ZEQ_CHECK_MSG(isPlacementRegular, item.globalId.c_str())) continue;
    if (placement != MbMatrix3D()) storedSolid->Transform(placement);
    pieces.push_back(std::move(storedSolid));
  }
  return pieces;
}

bool ClashLump::MayMeet(const ClashLump& other) const {
  // The cheapest test comes first; the face boxes are compared only when neither lump may enclose
  // the other.
  return box.Intersect(other.box) &&
         (MayEnclose(*this, other) || MayEnclose(other, *this) || MayFacesMeet(*this, other));
}

ClashOperand::ClashOperand(const MbSolid& solid) { Add(solid); }

ClashOperand::ClashOperand(std::span<const SPtr<MbSolid>> pieces) {
  for (const SPtr<MbSolid>& piece : pieces) Add(*piece);
}

size_t ClashOperand::GetFacesCount() const {
  size_t count = 0;
  for (const ClashLump& lump : m_lumps) count += lump.faceBoxes.size();
  return count;
}

MbCube ClashOperand::BoundCommonPart(const ClashOperand& other) const {
  MbCube bounds;
  for (const ClashLump& lump : m_lumps) {
    // A lump that misses the whole of the other operand needs no comparison with its lumps.
    if (!lump.box.Intersect(other.m_box)) continue;
    for (const ClashLump& otherLump : other.m_lumps) {
      if (lump.box.Intersect(otherLump.box)) bounds.Add(Overlap(lump.box, otherLump.box));
    }
  }
  return bounds;
}

void ClashOperand::Add(const MbSolid& piece) {
  std::vector<planar::Lump> lumps;
  planar::AppendLumps(piece.GetShell(), lumps);
  for (const auto& [shell, box] : lumps) {
    std::vector<MbCube> faceBoxes(shell->GetFacesCount());
    // Face i of the shell fills box i, which starts out empty.
    for (size_t i = 0; i < faceBoxes.size(); ++i) shell->GetFace(i)->AddYourGabaritTo(faceBoxes[i]);
    m_lumps.push_back({MakeSPtr<MbSolid>(shell), box, std::move(faceBoxes)});
    m_box.Add(box);
  }
}

}  // namespace Qostra
