#pragma once

#include <array>
#include <span>
#include <vector>

#include "q7g/model/Solid.h"

namespace Qostra {

struct IfcSolidStorageItem;

// The solids of a stored element, each under its own placement and then the model's. A buffer that cannot be read or
// placed fails a check and is left out.
std::vector<SPtr<MbSolid>> LoadPieces(const IfcSolidStorageItem& item, const std::array<double, 16>& modelPlacement);

// One connected body, or open sheets, with the boxes that spare most pairs their Boolean.
struct ClashLump {
  // False when the boxes show that there is no common body.
  bool MayMeet(const ClashLump& other) const;

  SPtr<MbSolid> solid;
  MbCube box;
  std::vector<MbCube> faceBoxes;
};

// The solids of one element, ready to be tested many times and by several threads at once. They are not united: each
// lump is tested singly, so that one on which the kernel fails cannot hide the clashes of the others.
class ClashOperand {
 public:
  explicit ClashOperand(const MbSolid& solid);
  explicit ClashOperand(std::span<const SPtr<MbSolid>> pieces);

  const std::vector<ClashLump>& GetLumps() const { return m_lumps; }
  const MbCube& GetBox() const { return m_box; }
  size_t GetFacesCount() const;

  // A box that holds every common body of the two; empty when there can be none.
  MbCube BoundCommonPart(const ClashOperand& other) const;

 private:
  void Add(const MbSolid& piece);

  std::vector<ClashLump> m_lumps;
  MbCube m_box;
};

}  // namespace Qostra
