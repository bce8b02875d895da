/*
 * Meshes solids, curves and kernel meshes into new tessellation records according to the
 * parameters. ProcessElement takes the first item of a handle, and the helper createTessellation
 * splits it into a mesh in the solid's own coordinates and the instance's placement. Each path
 * starts from NewTessellation, which sets the origin from the bounding box before geometry is
 * added. The handle last processed is kept for maxElementSize, and the prism mesher is reused
 * between solids.
 */
#include "ZEQIfcReader/IfcProjectTree/IfcTessellator.h"

#include "ZEQIfcReader/IfcProjectTree/IfcSolid.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcProjectUtils.h"
#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ZEQKernel/Diagnostics.h"
#include "ZEQKernel/Tessellation.h"
#include "q7g/meshing/PrismMesher.h"

namespace ifcapi {
namespace {

using ZEQ::ImporterQ7G;
using ZEQ::Tessellation;
using PlacedTessellation = std::pair<std::shared_ptr<Tessellation>, std::shared_ptr<const ZEQ::Transformation>>;

std::shared_ptr<Tessellation> NewTessellation(const MbCube& box, const IfcTessellateParameters& parameters) {
  auto tessellation = std::make_shared<Tessellation>();
  tessellation->origin = ImporterQ7G::GetTessellationOrigin(box, parameters.millimetresPerUnit, parameters.isPlacedFar);
  return tessellation;
}

std::shared_ptr<Tessellation> TessellateEdges(const MbSolid& solid, const IfcTessellateParameters& parameters) {
  auto tessellation = NewTessellation(solid.GetCube(), parameters);
  ImporterQ7G::AddSolidEdgesTessellation(*tessellation, solid, TesselParamsToStepData(parameters));
  return tessellation;
}

// Every failed check gives a pair of nulls. The placement is not applied to the mesh but returned
// beside it.
PlacedTessellation createTessellation(const IfcTessellator& tessellator, const MbModel& iElementData,
                                      std::size_t reprNumber) {
  if (!ZEQ_ASSERT(reprNumber < iElementData.ItemsCount())) return {};
  const auto* pInstance = ItemAs<MbInstance>(iElementData.GetItems()[reprNumber].get());
  if (!ZEQ_ASSERT(pInstance)) return {};
  const auto* pSolid = ItemAs<MbSolid>(pInstance->GetItem().get());
  if (!ZEQ_ASSERT(pSolid)) return {};

  const IfcTessellateParameters& parameters = tessellator.parameters;
  return {parameters.edgesOnly ? TessellateEdges(*pSolid, parameters) : tessellator.createTessellationBySolid(*pSolid),
          ImporterQ7G::ConvertTransformation(pInstance->GetPlacement().GetMatrixFrom())};
}

}  // namespace

// PrismMesher is only declared in the header, so constructor and destructor have to be defined
// here, where it is complete.
IfcTessellator::IfcTessellator() : m_prismMesher(std::make_unique<q7g::PrismMesher>()) {}
IfcTessellator::~IfcTessellator() = default;

bool IfcTessellator::ProcessElement(const std::shared_ptr<IfcSolid>& solid, std::shared_ptr<Tessellation>& tessellation,
                                    std::shared_ptr<const ZEQ::Transformation>& transformation) {
  // Stored before the checks, so maxElementSize follows the latest call even if that fails; a null
  // handle brings it back to 0.
  m_lastSolid = solid;
  const MbModel* model = solid ? solid->GetModel() : nullptr;
  if (!ZEQ_ASSERT(model)) return false;
  std::tie(tessellation, transformation) = createTessellation(*this, *model, 0);
  return true;
}

std::shared_ptr<Tessellation> IfcTessellator::createTessellationByCurve(const MbCurve3D& curve) const {
  auto tessellation = NewTessellation(curve.GetBox(), parameters);
  ImporterQ7G::AddCurveTessellation(*tessellation, curve, TesselParamsToStepData(parameters));
  ImporterQ7G::SimplifyEdgeTessellation(*tessellation);
  return tessellation;
}

// Hands out the shared prism mesher for writing although const, so two threads must not call it on
// one tessellator.
std::shared_ptr<Tessellation> IfcTessellator::createTessellationBySolid(const MbSolid& solid) const {
  auto tessellation = NewTessellation(solid.GetCube(), parameters);
  const MbStepData step = TesselParamsToStepData(parameters);
  // Tried first; when it declines, the general mesher goes on with the same record, so it must
  // have added nothing by then.
  if (ImporterQ7G::AddPrismTessellation(*tessellation, solid, parameters.withEdges, step, *m_prismMesher))
    return tessellation;
  ImporterQ7G::AddSolidTessellation(*tessellation, solid, parameters.withEdges, step);
  ImporterQ7G::SimplifyEdgeTessellation(*tessellation);
  return tessellation;
}

std::shared_ptr<Tessellation> IfcTessellator::createTessellationByMesh(const MbMesh& mesh) const {
  MbCube box;
  mesh.AddYourGabaritTo(box);
  auto tessellation = NewTessellation(box, parameters);
  ImporterQ7G::AddMeshTessellation(*tessellation, mesh, /*grids=*/true, /*polygons=*/false, /*apexes=*/false);
  ImporterQ7G::SimplifyEdgeTessellation(*tessellation);
  return tessellation;
}

// The box is worked out anew at each call and covers the whole model, not just the first item that
// was meshed.
double IfcTessellator::maxElementSize() const { return m_lastSolid ? m_lastSolid->GetGabarits().GetDiagonal() : 0; }

void IfcTessellator::SetDeviation(double deviation) {
  // A deviation of 0.5 gives a sag of 0.5 and an angle of 0.05.
  constexpr double kSagPerRadian = 10;
  parameters.sag = deviation;
  parameters.angle = deviation / kSagPerRadian;
}

}  // namespace ifcapi
