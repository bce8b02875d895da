/*
 * Makes solids out of meshes and face shells, and faces out of bounded surfaces. A mesh has its
 * coinciding points welded before its triangles become faces; a closed shell is measured and
 * turned if its faces look inward. A face on a surface gets loops made from boundaries in the
 * parameter plane, lifted to space and joined by the same rings that the sweeps use.
 */
#include <algorithm>

#include "q7g/construction/Construction.h"
#include "q7g/construction/Section.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/PlaneCurves.h"
#include "q7g/meshing/MassProperties.h"
#include "q7g/meshing/Meshing.h"
#include "q7g/surfaces/CurveBoundedSurface.h"
#include "q7g/surfaces/SurfaceCurve.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace {

// Only the sign of the volume is wanted. The sag is a share of the shell's size.
constexpr double kRoughAccuracy = 0.1;
constexpr double kRoughSag = 1e-3;

// A coarse mesh tells, unless the shell is thinner than that mesh is exact.
bool FacesInward(const MbFaceShell& shell) {
  MbCube box;
  for (const MbCurveEdge* edge : shell.GetEdges()) edge->AddYourGabaritTo(box);
  const double sag = kRoughSag * box.GetDiagonal();
  double volume = 0, area = 0;
  MeshShell(shell, MbStepData(MbStepData::kBySag, sag), [&](const MbGrid& grid) {
    for (const MbTriangle& triangle : grid.triangles) {
      const MbVector3D vectorArea = WindingVector(grid.points, triangle) / 2;
      // Adds the signed volume of the pyramid from the centre of the box to the triangle. Over a
      // closed shell the sum is the enclosed volume, negative if the faces look inward.
      volume += Dot(grid.points[triangle[0]] - box.GetCentre(), vectorArea) / 3;
      area += vectorArea.Length();
    }
  });
  // The mesh may be off by about the area times the sag. A cube of side 10 has sag 0.017 and area
  // 600, so its volume of 1000 far exceeds the doubt of 10. A plate of 10 by 10 by 0.01 has volume
  // 1 against a doubt of 2.8 and is measured properly.
  return (std::abs(volume) > area * sag ? volume : MeasureShell(shell, kRoughAccuracy).volume) < 0;
}

// The loop along a closed curve of parameters, without the pieces that lie in a pole.
MbLoop LoopOnSurface(const SPtr<MbSurface>& surface, const SPtr<MbCurve>& boundary, bool counterClockwise) {
  const SPtr<MbCurve> oriented = (SignedArea(*boundary) > 0) == counterClockwise ? boundary : boundary->Reversed();
  std::vector<SPtr<MbCurve3D>> pieces = MakeSPtr<MbSurfaceCurve>(surface, oriented)->SmoothPieces();
  // A side of the parameter rectangle that lies in a pole shrinks to a point in space. Its
  // neighbours then meet directly in one vertex.
  std::erase_if(pieces, [](const SPtr<MbCurve3D>& piece) { return !(piece->GetMetricLength() > Math::LengthEps); });
  return pieces.empty() ? MbLoop() : Ring::Through(pieces, true).ToLoop();
}

std::vector<SPtr<MbCurve>> BoundariesOf(const MbSurface& surface) {
  if (const auto* bounded = surface.As<MbCurveBoundedSurface>()) {
    return {bounded->GetContours().begin(), bounded->GetContours().end()};
  }
  const MbRect range = surface.GetRange();
  // The direction of this rectangle does not matter, since LoopOnSurface turns it by the sign of
  // its area.
  return {MakeSPtr<MbPolyline>(
      std::vector{range.GetCorner(0), range.GetCorner(1), range.GetCorner(3), range.GetCorner(2)}, true)};
}

bool IsClosedSurface(const MbSurface& surface) {
  if (surface.As<MbCurveBoundedSurface>()) return false;
  return surface.IsA() == MbeSurfaceType::Sphere ||
         (surface.IsPeriodic(MbSurface::kU) && surface.IsPeriodic(MbSurface::kV));
}

}  // namespace

MbResultType GridSolid(const MbGrid& grid, const MbSNameMaker& names, SPtr<MbSolid>& result) {
  result = nullptr;
  PointIndex welded(grid.points.size());
  std::vector<uint32_t> weldedNumbers;
  weldedNumbers.reserve(grid.points.size());
  for (const MbCartPoint3D& point : grid.points) weldedNumbers.push_back(welded.Add(point).first);

  PolyhedronBuilder builder({welded.begin(), welded.end()}, grid.triangles.size());
  for (const auto& [a, b, c] : grid.triangles) {
    // The numbers must be tested before they index weldedNumbers. On this path the result stays
    // null.
    if (std::max({a, b, c}) >= grid.points.size()) return rt_ParameterError;
    builder.AddPolygon(MbTriangle{weldedNumbers[a], weldedNumbers[b], weldedNumbers[c]});
  }
  SPtr<MbFaceShell> shell = builder.TakeShell();
  if (shell->GetFaces().empty()) return rt_ParameterError;
  shell->CheckClosed();
  result = MakeSPtr<MbSolid>(std::move(shell), names);
  return rt_Success;
}

SPtr<MbSolid> CreateSolid(SPtr<MbFaceShell> shell, const MbSNameMaker& names) {
  if (!shell || shell->GetFaces().empty()) return nullptr;
  // An open shell encloses no volume whose sign could tell, so it keeps its sense.
  if (shell->IsClosed() && FacesInward(*shell)) shell = shell->Reversed();
  return MakeSPtr<MbSolid>(std::move(shell), names);
}

SPtr<MbFace> FaceOnSurface(const SPtr<MbSurface>& surface, bool sameSense) {
  if (!surface || !surface->IsBounded()) return nullptr;
  const SPtr<MbSurface> basis = surface->GetBasisSurface().Share();
  std::vector<MbLoop> loops;
  if (!IsClosedSurface(*surface)) {
    for (const SPtr<MbCurve>& boundary : BoundariesOf(*surface)) {
      // The first boundary is the outline and the later ones are holes. With sameSense the outline
      // runs counter-clockwise in the parameters and the holes clockwise; without it both turn
      // round. A vanished outline leaves no face, a vanished hole is skipped.
      MbLoop loop = LoopOnSurface(basis, boundary, loops.empty() == sameSense);
      if (loop.edges.empty() && loops.empty()) return nullptr;
      if (!loop.edges.empty()) loops.push_back(std::move(loop));
    }
  }
  return MakeSPtr<MbFace>(std::move(loops), basis, sameSense);
}
