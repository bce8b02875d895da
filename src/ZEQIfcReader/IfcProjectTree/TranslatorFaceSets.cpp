#include "ZEQIfcReader/IfcProjectTree/IfcSolidImpl.h"
#include "ZEQIfcReader/IfcProjectTree/IfcTessellator.h"
#include "ZEQIfcReader/IfcProjectTree/IfcTranslator.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcProjectUtils.h"
#include "ZEQIfcReader/IfcReaderOS/BRep/ZEQIfcFacetedBRepConverter.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/TriangulatedFaceSet.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcConverter.h"
#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ZEQKernel/Tessellation.h"
#include "ZEQKernel/ZEQMeshEdgesSimplifier.h"
#include "ifc/classes/IfcColourRgbList.h"
#include "ifc/classes/IfcIndexedColourMap.h"
#include "ifc/classes/IfcPolygonalFaceSet.h"
#include "ifc/classes/IfcTriangulatedFaceSet.h"
#include "q7g/construction/Construction.h"

namespace ifcapi {
namespace {

using Settings = Qostra::TessellationOptimizationImplParams;
using ZEQ::ImporterQ7G;
using ZEQ::Tessellation;

// The first colour map of the face set, unless that has no colours.
const IfcIndexedColourMap* ColourMapOf(const IfcTessellatedFaceSet* faceSet) {
  const IfcIndexedColourMap* map = faceSet ? faceSet->m_HasColours[0] : nullptr;
  return map && map->m_Colours && !map->m_Colours->m_ColourList.empty() ? map : nullptr;
}

std::size_t ColourCount(const IfcIndexedColourMap& map) { return map.m_Colours->m_ColourList.size(); }

std::shared_ptr<Tessellation> InColour(std::shared_ptr<Tessellation> tessellation, const IfcIndexedColourMap& map,
                                       std::size_t index) {
  const auto rgb = map.m_Colours->m_ColourList[index];
  tessellation->color = std::make_shared<Tessellation::Color>(
      Tessellation::Color{static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]), 1});
  return tessellation;
}

// The grid of a face set, without the triangles that it could not take, and the triangle of the set of each of its own,
// which finds the triangle's colour.
struct FaceSetGrid {
  MbGrid grid;
  std::vector<std::size_t> setTriangles;
};

// Each grid has only the points of its own triangles. A triangle without a valid colour gets the first.
std::vector<MbGrid> SplitByColour(const FaceSetGrid& faceSet, const IfcIndexedColourMap& map) {
  const MbGrid& grid = faceSet.grid;
  std::vector<MbGrid> parts(ColourCount(map));
  for (std::size_t triangle = 0; triangle < grid.triangles.size(); ++triangle) {
    const int position = map.m_ColourIndex[faceSet.setTriangles[triangle]];
    MbGrid& part = parts[position >= 1 && position <= std::ssize(parts) ? position - 1 : 0];
    const auto first = static_cast<uint32_t>(part.points.size());
    for (const uint32_t corner : grid.triangles[triangle]) part.points.push_back(grid.points[corner]);
    part.triangles.push_back({first, first + 1, first + 2});
  }
  return parts;
}

template <class Tessellate>
std::shared_ptr<Tessellation> TessellateByColour(const FaceSetGrid& faceSet, const IfcIndexedColourMap& map,
                                                 const Tessellate& tessellate) {
  auto parent = std::make_shared<Tessellation>();
  for (const MbGrid& part : SplitByColour(faceSet, map)) {
    parent->children.push_back(InColour(tessellate(part), map, parent->children.size()));
  }
  return parent;
}

// The whole mesh, as it is without a colour map and in the colour of a map of one; else one child for each colour.
template <class Whole, class Tessellate>
std::shared_ptr<Tessellation> InColours(const FaceSetGrid& faceSet, const IfcIndexedColourMap* map, const Whole& whole,
                                        const Tessellate& tessellate) {
  if (map && ColourCount(*map) > 1) return TessellateByColour(faceSet, *map, tessellate);
  return map ? InColour(whole(), *map, 0) : whole();
}

MbStepData DefaultStep() { return TesselParamsToStepData({}); }

void FinishEdges(Tessellation& tessellation, const Settings& settings) {
  if (settings.simplifyEdges) {
    ZEQ::ZEQMeshEdgesSimplifier(tessellation, settings.edgeAngle);
  } else {
    ImporterQ7G::SimplifyEdgeTessellation(tessellation);
  }
}

// The parts of a face set share the origin of the whole.
std::shared_ptr<Tessellation> NewTessellation(const std::array<double, 3>& origin) {
  auto tessellation = std::make_shared<Tessellation>();
  tessellation->origin = origin;
  return tessellation;
}

std::array<double, 3> OriginOf(const MbGrid& grid, double millimetresPerUnit) {
  MbCube box;
  for (const MbCartPoint3D& point : grid.points) box.Add(point);
  return ImporterQ7G::GetTessellationOrigin(box, millimetresPerUnit);
}

std::shared_ptr<Tessellation> TessellateTriangles(const MbGrid& grid, ZEQ::IfcFacetedBRepConverter& builder,
                                                  const Settings& settings, const std::array<double, 3>& origin) {
  builder.Reset();
  builder.CollectFaceData(grid);
  builder.CollectEdgeData();
  auto tessellation = NewTessellation(origin);
  ImporterQ7G::AddTrianglesBRepTessellation(*tessellation, builder, DefaultStep(), !settings.simplifyEdges, false);
  FinishEdges(*tessellation, settings);
  return tessellation;
}

// Empty for no solid.
std::shared_ptr<Tessellation> TessellateSolid(const MbSolid* solid, const Settings& settings,
                                              const std::array<double, 3>& origin) {
  auto tessellation = NewTessellation(origin);
  if (!solid) return tessellation;
  ImporterQ7G::AddSolidTessellation(*tessellation, *solid, !settings.simplifyEdges, DefaultStep());
  FinishEdges(*tessellation, settings);
  return tessellation;
}

FaceSetGrid GridOf(const IfcTriangulatedFaceSet& faceSet) {
  FaceSetGrid grid;
  ZEQ::solid::convTriangulatedFaceSetToGrid(faceSet, grid.grid, &grid.setTriangles);
  return grid;
}

SPtr<MbSolid> SolidOf(const MbGrid& grid) {
  SPtr<MbSolid> solid;
  GridSolid(grid, ZEQ::SolidNameMaker, solid);
  return solid;
}

}  // namespace

std::shared_ptr<IfcSolid> IfcTranslator::CreateTessellationFromTriangulatedFaceSet(
    const IfcSolidInstanceRef& instance, const Settings& settings, std::shared_ptr<Tessellation>& tessellation) {
  const auto* faceSet = As<IfcTriangulatedFaceSet>(FindEntity(instance.id));
  if (!faceSet) return nullptr;

  const FaceSetGrid read = GridOf(*faceSet);
  const double millimetresPerUnit = converter->units.GetMillimetresPerUnit();
  const std::array<double, 3> origin = OriginOf(read.grid, millimetresPerUnit);
  ZEQ::IfcFacetedBRepConverter builder(millimetresPerUnit);
  const auto tessellate = [&](const MbGrid& part) { return TessellateTriangles(part, builder, settings, origin); };
  tessellation = InColours(
      read, ColourMapOf(faceSet), [&] { return tessellate(read.grid); }, tessellate);
  return nullptr;
}

std::shared_ptr<IfcSolid> IfcTranslator::CreateTessellationAndSolidFromTriangulatedFaceSet(
    const IfcSolidInstanceRef& instance, const Settings& settings, std::shared_ptr<Tessellation>& tessellation) {
  const auto* faceSet = As<IfcTriangulatedFaceSet>(FindEntity(instance.id));
  if (!faceSet) return nullptr;

  const FaceSetGrid read = GridOf(*faceSet);
  SPtr<MbSolid> whole = SolidOf(read.grid);
  if (!whole) return nullptr;
  // Without colours of its own the set is a body like any other, which the element's openings cut.
  const IfcIndexedColourMap* map = ColourMapOf(faceSet);
  std::shared_ptr<IfcSolid> solid =
      map ? TIfcSolidImpl::create(std::move(whole)) : FinishSolid(std::move(whole), instance);
  if (!solid) return nullptr;
  const std::array<double, 3> origin = OriginOf(read.grid, converter->units.GetMillimetresPerUnit());
  const auto tessellate = [&](const MbGrid& part) { return TessellateSolid(SolidOf(part).get(), settings, origin); };
  tessellation = InColours(
      read, map, [&] { return TessellateSolid(solid->GetSolid(), settings, origin); }, tessellate);
  return solid;
}

std::shared_ptr<IfcSolid> IfcTranslator::CreateTessellationAndSolidFromPolygonalFaceSet(
    const IfcSolidInstanceRef& instance, std::shared_ptr<Tessellation>& tessellation, IfcTessellator& tessellator) {
  const auto* faceSet = As<IfcPolygonalFaceSet>(FindEntity(instance.id));
  std::shared_ptr<IfcSolid> solid = faceSet ? CreateSolid(instance) : nullptr;
  if (!solid) return nullptr;

  std::shared_ptr<Tessellation> mesh;
  std::shared_ptr<const ZEQ::Transformation> placement;
  tessellator.ProcessElement(solid, mesh, placement);
  if (const IfcIndexedColourMap* map = ColourMapOf(faceSet)) {
    tessellation = std::make_shared<Tessellation>();
    tessellation->children.push_back(InColour(mesh ? mesh : std::make_shared<Tessellation>(), *map, 0));
  } else {
    tessellation = std::move(mesh);
  }
  return solid;
}

bool IfcTranslator::HasColourMap(const IfcSolidInstanceRef& instance) {
  return IsOpen() && ColourMapOf(As<IfcTessellatedFaceSet>(FindEntity(instance.id)));
}

}  // namespace ifcapi
