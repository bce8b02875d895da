/*
 * Turns faces, surfaces, shells and whole trees of items into grids, polygons and apexes. A tree
 * is walked with a stack that pairs each item with the matrix gathered on the way down; a leaf is
 * meshed in its own coordinates, then transformed and moved into the result. A shell goes through
 * one mesher, whose edge sampler serves both the faces and the edge polygons. The faces must
 * therefore be visited before the sampled edges are read.
 */
#include "q7g/meshing/Meshing.h"

#include <iterator>

#include "q7g/meshing/FaceMesher.h"
#include "q7g/meshing/TrimmedPatch.h"
#include "q7g/model/Model.h"
#include "q7g/model/Solid.h"

namespace {

template <class Part>
void MoveAppend(std::vector<Part>& from, std::vector<Part>& to) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

void AddSpaceInstance(const MbSpaceInstance& instance, const MbStepData& step, const MbFormNote& note, MbMesh& mesh) {
  const MbSpaceInstance::Geometry& geometry = instance.GetGeometry();
  if (const auto* point = std::get_if<SPtr<MbPoint3D>>(&geometry)) {
    // The note is tested inside the branch: an unwanted point that fell through could reach the
    // std::get for a surface, which would throw.
    if (note.apexes) mesh.apexes.push_back({(*point)->point});
  } else if (const auto* curve = std::get_if<SPtr<MbCurve3D>>(&geometry)) {
    if (note.polygons) mesh.polygons.push_back({(*curve)->SamplePoints(step)});
  } else if (note.grids) {
    CalculateGrid(*std::get<SPtr<MbSurface>>(geometry), step, mesh.AddGrid());
  }
}

void AddPlaneInstance(const MbPlaneInstance& instance, const MbStepData& step, MbMesh& mesh) {
  MbPolygon3D& polygon = mesh.polygons.emplace_back();
  for (const MbCartPoint& point : instance.GetCurve()->SamplePoints(step)) {
    polygon.points.push_back(instance.GetPlacement().GetPointFrom(point));
  }
}

void AddMesh(const MbMesh& source, const MbFormNote& note, MbMesh& mesh) {
  if (note.grids) mesh.grids.insert(mesh.grids.end(), source.grids.begin(), source.grids.end());
  if (note.polygons) mesh.polygons.insert(mesh.polygons.end(), source.polygons.begin(), source.polygons.end());
  if (note.apexes) mesh.apexes.insert(mesh.apexes.end(), source.apexes.begin(), source.apexes.end());
}

void AddLeaf(const MbItem& item, const MbStepData& step, const MbFormNote& note, MbMesh& mesh) {
  if (const auto* solid = ItemAs<MbSolid>(&item)) {
    if (solid->GetShell()) CalculateMesh(*solid->GetShell(), step, note, mesh);
  } else if (const auto* source = ItemAs<MbMesh>(&item)) {
    AddMesh(*source, note, mesh);
  } else if (const auto* collection = ItemAs<MbCollection>(&item)) {
    if (note.grids) mesh.grids.push_back(collection->grid);
  } else if (const auto* spaceInstance = ItemAs<MbSpaceInstance>(&item)) {
    AddSpaceInstance(*spaceInstance, step, note, mesh);
  } else if (const auto* planeInstance = ItemAs<MbPlaneInstance>(&item)) {
    if (note.polygons) AddPlaneInstance(*planeInstance, step, mesh);
  }
}

void AddPlacedLeaf(const MbItem& item, const MbMatrix3D& matrix, MbStepData step, const MbFormNote& note,
                   MbMesh& mesh) {
  // The leaf is meshed before it is scaled, so lengths are divided beforehand: at scale 10 a sag
  // of 0.1 becomes 0.01 and grows back to 0.1.
  step.sag /= matrix.MaxScale();
  step.length /= matrix.MaxScale();
  // A mesh of its own lets the matrix move this leaf without touching what the result already
  // holds.
  const auto leaf = MakeSPtr<MbMesh>();
  AddLeaf(item, step, note, *leaf);
  if (matrix != MbMatrix3D()) leaf->Transform(matrix);
  MoveAppend(leaf->grids, mesh.grids);
  MoveAppend(leaf->polygons, mesh.polygons);
  MoveAppend(leaf->apexes, mesh.apexes);
}

}  // namespace

void CalculateGrid(const MbFace& face, const MbStepData& step, MbGrid& grid) { q7g::FaceMesher(step).Mesh(face, grid); }

void CalculateGrid(const MbSurface& surface, const MbStepData& step, MbGrid& grid) {
  grid.Clear();
  // The bounds are carried by the outline, so the patch itself is laid on the basis surface.
  q7g::MeshTrimmedPatch(surface.GetBasisSurface(), q7g::OutlineSurface(surface, step), step, grid);
  q7g::MendNormals(grid);
}

void MeshShell(const MbFaceShell& shell, const MbStepData& step, const std::function<void(const MbGrid&)>& onGrid,
               const std::function<void(const MbPolygon3D&)>& onPolygon) {
  q7g::FaceMesher mesher(step, shell.GetFacesCount());
  q7g::EdgeSampler& edges = mesher.Edges();
  if (onGrid) {
    MbGrid grid;
    for (const SPtr<MbFace>& face : shell.GetFaces()) {
      mesher.Mesh(*face, grid);
      onGrid(grid);
    }
  } else if (onPolygon) {
    // Without grids no face is triangulated, but the edges must still be sampled, face by face in
    // the same order, or the last loop would find none.
    q7g::FaceBoundary boundary;
    for (const SPtr<MbFace>& face : shell.GetFaces()) {
      if (face) edges.Sample(*face, boundary);
    }
  }
  if (!onPolygon) return;
  // The sampler numbers the edges in the order of first use, which is the order of `GetEdges`.
  MbPolygon3D polygon;
  for (uint32_t edge = 0; edge < edges.SampledCount(); ++edge) {
    const std::span<const MbCartPoint3D> points = edges.Sampled(edge);
    polygon.points.assign(points.begin(), points.end());
    onPolygon(polygon);
  }
}

void CalculateMesh(const MbFaceShell& shell, const MbStepData& step, const MbFormNote& note, MbMesh& mesh) {
  std::function<void(const MbGrid&)> onGrid;
  std::function<void(const MbPolygon3D&)> onPolygon;
  // MeshShell fills the same grid and polygon again for the next call, so both are stored as
  // copies.
  if (note.grids) onGrid = [&](const MbGrid& grid) { mesh.grids.push_back(grid); };
  if (note.polygons) onPolygon = [&](const MbPolygon3D& polygon) { mesh.polygons.push_back(polygon); };
  MeshShell(shell, step, onGrid, onPolygon);
  if (!note.apexes) return;
  for (const MbVertex* vertex : shell.GetVertices()) mesh.apexes.push_back({vertex->GetCartPoint()});
}

void CalculateMesh(const MbItem& item, const MbStepData& step, const MbFormNote& note, MbMesh& mesh) {
  std::vector<std::pair<const MbItem*, MbMatrix3D>> pending = {{&item, {}}};
  while (!pending.empty()) {
    // Copied rather than referenced, because pop_back destroys the entry and the pushes below may
    // move the storage.
    const auto [next, matrix] = pending.back();
    pending.pop_back();
    if (const auto* instance = ItemAs<MbInstance>(next)) {
      // The instance's own placement goes to the left of what was gathered above it, so nested
      // placements apply from the innermost outwards. Swapping the factors would change the result
      // wherever the two do not commute.
      pending.emplace_back(instance->GetItem().get(), instance->GetPlacement().GetMatrixFrom() * matrix);
    } else if (const auto* assembly = ItemAs<MbAssembly>(next)) {
      const std::vector<SPtr<MbItem>>& items = assembly->GetItems();
      // Pushed backwards, so that the first child is popped first and all it holds is finished
      // before the second: A, B, C go in as C, B, A. This keeps the result in the assembly's
      // order.
      for (auto child = items.rbegin(); child != items.rend(); ++child) pending.emplace_back(child->get(), matrix);
    } else if (next) {
      AddPlacedLeaf(*next, matrix, step, note, mesh);
    }
  }
}
