#pragma once

#include <memory>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcTessellateParameters.h"
#include "q7g/curves/Curve.h"

class MbMesh;
class MbSolid;

namespace ZEQ {
class Tessellation;
struct Transformation;
}  // namespace ZEQ

namespace q7g {
class PrismMesher;
}  // namespace q7g

namespace ifcapi {

class IfcSolid;

// Turns kernel geometry into mesh records. One thread uses a tessellator at a time.
class IfcTessellator {
 public:
  IfcTessellator();
  ~IfcTessellator();

  // Meshes the handle's solid in its own coordinates, and gives the placement of its instance. False, with the
  // outputs untouched, when there is no model; true, with null outputs, when the model holds no solid.
  bool ProcessElement(const std::shared_ptr<IfcSolid>& solid, std::shared_ptr<ZEQ::Tessellation>& tessellation,
                      std::shared_ptr<const ZEQ::Transformation>& transformation);

  // Never null, but possibly empty.
  std::shared_ptr<ZEQ::Tessellation> createTessellationByCurve(const MbCurve3D& curve) const;
  std::shared_ptr<ZEQ::Tessellation> createTessellationBySolid(const MbSolid& solid) const;
  // Takes the grids only.
  std::shared_ptr<ZEQ::Tessellation> createTessellationByMesh(const MbMesh& mesh) const;

  // The diagonal of the box of the handle that was processed last; 0 without one.
  double maxElementSize() const;

  // Sets the sag, and the angle to a tenth of it.
  void SetDeviation(double deviation);

  IfcTessellateParameters parameters;

 private:
  std::shared_ptr<IfcSolid> m_lastSolid;
  // Kept from solid to solid for its memory.
  std::unique_ptr<q7g::PrismMesher> m_prismMesher;
};

}  // namespace ifcapi
