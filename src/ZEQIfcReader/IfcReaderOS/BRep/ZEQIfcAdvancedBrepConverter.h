#pragma once

#include "ZEQIfcReader/IfcReaderOS/BRep/ZEQIfcBrepConverter.h"

namespace ZEQ::brep {

// Takes the advanced faces of a set, and no others.
class IfcAdvancedBrepConverter final : public IfcBrepConverter {
 public:
  using IfcBrepConverter::IfcBrepConverter;

  void AddFaceSet(const IfcConnectedFaceSet* faceSet) override;
};

}  // namespace ZEQ::brep
