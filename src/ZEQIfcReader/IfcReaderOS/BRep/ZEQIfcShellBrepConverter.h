#pragma once

#include "ZEQIfcReader/IfcReaderOS/BRep/ZEQIfcBrepConverter.h"

namespace ZEQ::brep {

// Takes faces of every class, and makes edges without a curve straight.
class IfcShellBrepConverter final : public IfcBrepConverter {
 public:
  using IfcBrepConverter::AddLineSegment;
  using IfcBrepConverter::IfcBrepConverter;

  void AddFaceSet(const IfcConnectedFaceSet* faceSet) override;
  EdgeUse AddOrientedEdge(const IfcOrientedEdge* edge, size_t face) override;
  size_t AddEdge(const IfcEdge* edge, size_t face, bool orientation);
};

}  // namespace ZEQ::brep
