/*
 * Makes the mesh of one item, and its solid where there is one, by trying several ways in turn.
 * CreateGeometry starts with a curve mesh for thin bars, then goes through the mesh processor, the
 * two kinds of face set and finally the general solid. A null tessellation means that a way does
 * not apply or has failed, and hands over to the next. Failures worth reporting are collected in
 * `errors`. The ways share one tessellator, so a change to its parameters must be undone.
 */
#include <algorithm>
#include <cmath>

#include "Qostra/Parser/IfcTessellationCreator.h"
#include "Qostra/qostra.h"
#include "ZEQIfcReader/IfcProjectTree/IfcTranslator.h"
#include "ZEQKernel/ZEQMeshEdgesSimplifier.h"
#include "base/ScopeExit.h"

namespace Qostra {
namespace {

using Creator = IfcTessellationCreator;

// Also used when a face set gave a mesh but no solid, so this error does not imply a missing mesh.
Creator::Error NoSolidError(const std::string& globalId) {
  return {QOSTRA_STATE_EMPTY_ITEM, "1> The creation solid '" + globalId + "' has error: CreateSolid return nullptr"};
}

Creator::Error NoMeshError(const std::string& globalId) {
  return {QOSTRA_STATE_SOLID_NOT_MESHED,
          "1> The creation tessellation '" + globalId + "' has error: IfcTessellator could not create tessellation"};
}

// A coordinate of the file may be too large for a mesh.
bool IsFinite(const ZEQ::Tessellation& mesh) {
  const auto isFinite = [](const ZEQ::Tessellation::Point& point) {
    // One sum tests three numbers, since an infinite or NaN term cannot give a finite sum.
    return std::isfinite(point.x + point.y + point.z);
  };
  return std::ranges::all_of(mesh.faceVertices, isFinite) && std::ranges::all_of(mesh.normals, isFinite) &&
         std::ranges::all_of(mesh.children, [](const auto& child) { return IsFinite(*child); });
}

}  // namespace

Creator::ItemGeometry Creator::CreateGeometry(ifcapi::IfcType::Enum type, const Instance& instance) {
  ItemGeometry geometry{.tessellation = GetCurveTessellations(type, instance)};
  if (!geometry.tessellation) geometry = CreateSolidGeometry(type, instance);
  // Only the mesh is dropped; a solid made along with it stays in the result.
  if (geometry.tessellation && !IsFinite(*geometry.tessellation)) geometry.tessellation = nullptr;
  return geometry;
}

Creator::ItemGeometry Creator::CreateSolidGeometry(ifcapi::IfcType::Enum type, const Instance& instance) {
  // Each assignment replaces the whole geometry, so a solid from a way that gave no mesh is lost,
  // except that of the last way.
  ItemGeometry geometry = GetTessellationsWithMeshProcessor(type, instance);
  if (!geometry.tessellation) geometry = GetTessellationsFromTriangulatedFaceSet(instance);
  if (!geometry.tessellation) geometry = GetTessellationsFromPolygonalFaceSet(instance);
  if (!geometry.tessellation) geometry = GetTessellations(instance);
  return geometry;
}

bool Creator::IsThinBar(ifcapi::IfcType::Enum type, const Instance& instance) const {
  const BarSimplificationParams& bars = m_params.barParams;
  if (!bars.enabled || !ContainsIfcType(type, bars.types)) return false;
  const double diameter = m_translator->GetSweptSolidDiameter(instance);
  // The limit is exclusive: with a maxDiameter of 20, a bar of 19.9 is thin and one of 20 is not.
  // A diameter of zero or less never makes a thin bar.
  return diameter > 0 && diameter < bars.maxDiameter;
}

std::shared_ptr<ZEQ::Tessellation> Creator::GetCurveTessellations(ifcapi::IfcType::Enum type,
                                                                  const Instance& instance) {
  const SPtr<MbCurve3D> axis = IsThinBar(type, instance) ? m_translator->CreateCurve(instance) : nullptr;
  // Null from either step sends the item on to the solid ways; a bar meshed here gets no solid.
  return axis ? m_tessellator.createTessellationByCurve(*axis) : nullptr;
}

// While the mesh processor is off, this is the way of faceted items to their feature edges.
Creator::ItemGeometry Creator::GetTessellationsWithMeshProcessor(ifcapi::IfcType::Enum type, const Instance& instance) {
  const MeshSimplificationImplParams& settings = m_params.meshParams;
  const bool simplifyEdges = m_params.tessellationOptimizationParams.simplifyEdges;
  // When enabled, the processor takes just the listed types; when disabled, this way is open to
  // any type, but only if edges are to be simplified.
  if (settings.enabled ? !ContainsIfcType(type, settings.types) : !simplifyEdges) return {};
  // The face-set paths simplify edges as well, and keep the colours of the set.
  if (!settings.enabled && m_translator->HasColourMap(instance)) return {};
  std::shared_ptr<ifcapi::IfcSolid> solid = m_translator->CreateSolidWithMeshProcessor(instance, settings);
  if (!solid) return {};

  bool& withEdges = m_tessellator.parameters.withEdges;
  // Put back when the function is left, because later items use the same tessellator.
  const base::ScopeExit restoreEdges([&withEdges, before = withEdges] { withEdges = before; });
  if (simplifyEdges) withEdges = false;
  ItemGeometry geometry = Tessellate(std::move(solid));
  if (geometry.tessellation) SimplifyEdges(*geometry.tessellation);
  return geometry;
}

// The translator has seen to the edges.
Creator::ItemGeometry Creator::GetTessellationsFromTriangulatedFaceSet(const Instance& instance) {
  const TessellationOptimizationImplParams& settings = m_params.tessellationOptimizationParams;
  ItemGeometry geometry;
  // No solid is asked for here, so its absence is no error.
  if (settings.meshOnlyFaceSets) {
    m_translator->CreateTessellationFromTriangulatedFaceSet(instance, settings, geometry.tessellation);
    return geometry;
  }
  geometry.solid =
      m_translator->CreateTessellationAndSolidFromTriangulatedFaceSet(instance, settings, geometry.tessellation);
  // A mesh without a solid is still returned, with an error beside it. With neither, nothing is
  // recorded, as a later way may succeed.
  if (geometry.tessellation && !geometry.solid) errors.push_back(NoSolidError(instance.globalId));
  return geometry;
}

Creator::ItemGeometry Creator::GetTessellationsFromPolygonalFaceSet(const Instance& instance) {
  ItemGeometry geometry;
  geometry.solid =
      m_translator->CreateTessellationAndSolidFromPolygonalFaceSet(instance, geometry.tessellation, m_tessellator);
  // Drops a solid that came without a mesh, and records nothing, since other ways follow.
  if (!geometry.tessellation) return {};
  // Edges are simplified only if there is a solid; otherwise the mesh goes out as it came.
  if (geometry.solid) {
    SimplifyEdges(*geometry.tessellation);
  } else {
    errors.push_back(NoSolidError(instance.globalId));
  }
  return geometry;
}

Creator::ItemGeometry Creator::GetTessellations(const Instance& instance) {
  std::shared_ptr<ifcapi::IfcSolid> solid = m_translator->CreateSolid(instance);
  if (!solid) {
    // No other way follows this one, so its failures are recorded.
    errors.push_back(NoSolidError(instance.globalId));
    return {};
  }
  ItemGeometry geometry = Tessellate(std::move(solid));
  if (!geometry.tessellation) errors.push_back(NoMeshError(instance.globalId));
  return geometry;
}

Creator::ItemGeometry Creator::Tessellate(std::shared_ptr<ifcapi::IfcSolid> solid) {
  ItemGeometry geometry{.solid = std::move(solid)};
  std::shared_ptr<const ZEQ::Transformation> placement;
  m_tessellator.ProcessElement(geometry.solid, geometry.tessellation, placement);
  return geometry;
}

void Creator::SimplifyEdges(ZEQ::Tessellation& tessellation) const {
  const TessellationOptimizationImplParams& settings = m_params.tessellationOptimizationParams;
  if (!settings.simplifyEdges) return;
  // Built once from the whole mesh, then applied to each of its direct children.
  const ZEQ::ZEQMeshEdgesSimplifier simplifier(tessellation, settings.edgeAngle);
  for (const auto& child : tessellation.children) simplifier.SimplifyEdges(*child);
}

}  // namespace Qostra
