#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcMeshProcessorSolidConverter.h"

#include "ZEQIfcReader/IfcReaderOS/BRep/ZEQIfcFacetedBRepConverter.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/TriangulatedFaceSet.h"
#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"
#include "ZEQKernel/Tessellation.h"
#include "ZEQKernel/UidGenerator.h"
#include "q7g/meshing/MeshProcessor.h"

namespace ZEQ::solid {
namespace {

// Facets that enclose a smaller angle never become one face.
constexpr double kLeastAngle = 0.75 * Math::kPi;

void Dump(const SPtr<MbCollection>& collection, const std::string& folder) {
  MbModel model;
  model.AddItem(collection);
  ImporterQ7G::WriteModel((folder.empty() ? folder : folder + "/") + UidGenerator::New() + ".q7g", model);
}

}  // namespace

SPtr<MbSolid> DefaultMeshProcessorConverter::operator()(const IfcFacetedBRepConverter& builder) const {
  auto [faces, closedByEdges] = builder.CreateFacesTurnedToAgree();
  return closedByEdges ? CreateClosedSolid(std::move(faces)) : CreateSolid(std::move(faces));
}

SPtr<MbSolid> IfcMeshProcessorSolidConverter::ConvertFacetedBRepSolid_Impl(
    const IfcFacetedBRepConverter& builder) const {
  if (!m_settings.enabled) return DefaultMeshProcessorConverter()(builder);
  Tessellation tessellation;
  ImporterQ7G::AddBRepTessellation(tessellation, builder, MbStepData(MbStepData::kBySag, Math::visualSag), false,
                                   false);
  const auto collection = MakeSPtr<MbCollection>();
  ImporterQ7G::MakeGridFromTessellation(collection->grid, tessellation);
  for (const auto& [x, y, z] : tessellation.normals) collection->grid.normals.emplace_back(x, y, z);
  return ProcessMeshProcessor(collection);
}

SPtr<MbSolid> IfcMeshProcessorSolidConverter::ConvertTriangulatedFaceSetSolid(
    const IfcTriangulatedFaceSet& faceSet) const {
  const auto collection = MakeSPtr<MbCollection>();
  convTriangulatedFaceSetToGrid(faceSet, collection->grid);
  return ProcessMeshProcessor(collection);
}

SPtr<MbSolid> IfcMeshProcessorSolidConverter::ProcessMeshProcessor(const SPtr<MbCollection>& collection) const {
  using FittingMode = MbMeshProcessor::FittingMode;
  if (m_settings.dumpMesh) Dump(collection, m_settings.dumpFolder);
  const SPtr<MbMeshProcessor> processor = MbMeshProcessor::Create(*collection);
  if (m_settings.toleranceKind) {
    processor->SetTolerance(m_settings.tolerance);
  } else {
    processor->UseAutoTolerance();
  }
  processor->SetFittingMode(m_settings.fittingMode == "all" ? FittingMode::kAll : FittingMode::kFacesOnly);
  processor->SetWeldPoints(true);
  SPtr<MbFaceShell> shell = processor->CreateShell(kLeastAngle);
  return shell ? MakeSPtr<MbSolid>(std::move(shell)) : nullptr;
}

}  // namespace ZEQ::solid
