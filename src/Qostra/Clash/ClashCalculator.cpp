#include "Qostra/Clash/ClashCalculator.h"

#include <ranges>

#include "Qostra/Clash/ClashOperand.h"
#include "ZEQIfcReader/IfcProjectTree/IfcSolidImpl.h"
#include "ZEQKernel/Diagnostics.h"
#include "q7g/booleans/Booleans.h"
#include "q7g/booleans/PolyhedronBoolean.h"
#include "q7g/meshing/FaceMesher.h"
#include "q7g/meshing/MassProperties.h"

namespace Qostra {
namespace {

constexpr MbSNameMaker kBodyNames{509};
// Films that the kernel leaves where solids touch lie within a few times the distance at which it takes faces to
// coincide; a body has to be thicker than this many times that distance.
constexpr double kFilmPerCoincidence = 10;
// Relative: enough to tell a film from a body, and cheap on round faces.
constexpr double kMeasureAccuracy = 1e-3;
// Of the samples of a sheet, which need not follow round faces closely.
constexpr double kSampleAngle = Math::kPi / 6;

// Whether every part of the sheet lies within the reach of a face of the solid. The way the sheet faces says nothing:
// an open shell has no inside, and surface models are wound either way.
bool LiesOnFaces(const MbSolid& sheet, const MbSolid& solid, double reach) {
  q7g::FaceMesher mesher(MbStepData(MbStepData::kByAngle, 0, kSampleAngle));
  MbGrid grid;
  std::vector<MbCube> faceBoxes;
  for (const SPtr<MbFace>& face : solid.GetShell()->GetFaces()) {
    face->AddYourGabaritTo(faceBoxes.emplace_back());
    faceBoxes.back().Enlarge(reach);
  }
  for (const SPtr<MbFace>& face : sheet.GetShell()->GetFaces()) {
    mesher.Mesh(*face, grid);
    for (const MbTriangle& triangle : grid.triangles) {
      MbVector3D sum;
      for (const uint32_t corner : triangle) sum += ToVector(grid.points[corner]);
      const MbCartPoint3D centre = ToPoint(sum / 3);
      // The nearest point of a face's surface may lie beyond its edges, where the solid goes on.
      const auto isNearFace = [&](size_t index) {
        const MbSurface& surface = *solid.GetShell()->GetFace(index)->GetSurface();
        const MbCartPoint3D nearest = surface.PointOn(surface.NearestParams(centre));
        return Distance(nearest, centre) <= reach && faceBoxes[index].Contains(nearest);
      };
      if (std::ranges::none_of(std::views::iota(size_t{0}, faceBoxes.size()), isNearFace)) return false;
    }
  }
  return true;
}

// Solids that only touch may leave a film where the kernel cannot tell touching from overlapping, most of all on
// slanted or round faces, and a common part without volume is no body. A closed body needs a mean thickness, twice its
// volume over its area, of some times the distance within which the Boolean takes faces to coincide. An open body is
// the part of a sheet within a solid: it counts unless it lies on the solid's faces.
bool HasVolume(const MbSolid& body, const MbSolid& first, const MbSolid& second, double coincidence) {
  const double film = kFilmPerCoincidence * coincidence;
  if (!body.GetShell()) return false;
  if (!body.IsClosed()) {
    const MbSolid& solid = first.IsClosed() ? first : second;
    return !solid.IsClosed() || !LiesOnFaces(body, solid, film);
  }
  InertiaProperties measures;
  MassInertiaProperties(&body, 1, kMeasureAccuracy, measures);
  return std::abs(measures.volume) >= film * measures.area / 2;
}

SPtr<MbSolid> CommonBody(const ClashLump& first, const ClashLump& second) {
  SPtr<MbSolid> body;
  if (!first.MayMeet(second)) return body;
  MbResultType code = BooleanResult(*second.solid, *first.solid, bo_Intersect, kBodyNames, body);
  // Faceted copies stand in for solids whose exact common body could not be made.
  if (code != rt_Success) code = FacetedIntersection(*second.solid, *first.solid, kBodyNames, body);
  ZEQ_CHECK(code == rt_Success);
  if (body && !HasVolume(*body, *first.solid, *second.solid, planar::ToleranceFor(first.box, second.box))) {
    body = nullptr;
  }
  return body;
}

ClashResult Judge(SPtr<MbSolid> body, double tolerance) {
  if (!body) return {};
  const bool isWeak = ClashCalculator::IsWeakCollision(*body, tolerance);
  return {isWeak, ifcapi::TIfcSolidImpl::create(std::move(body))};
}

}  // namespace

ClashResult ClashCalculator::Calculate(const std::shared_ptr<ifcapi::IfcSolid>& first,
                                       const std::shared_ptr<ifcapi::IfcSolid>& second, double tolerance, bool, bool) {
  if (!first || !second || !first->GetSolid() || !second->GetSolid()) return {};
  return CalculateWithBooleanOperation(*first->GetSolid(), *second->GetSolid(), tolerance);
}

ClashResult ClashCalculator::CalculateWithBooleanOperation(const MbSolid& first, const MbSolid& second,
                                                           double tolerance) {
  return CalculateWithBooleanOperation(ClashOperand(first), ClashOperand(second), tolerance);
}

ClashResult ClashCalculator::CalculateWithBooleanOperation(const ClashOperand& first, const ClashOperand& second,
                                                           double tolerance) {
  std::vector<SPtr<MbSolid>> bodies;
  for (const ClashLump& lump : first.GetLumps()) {
    if (!lump.box.Intersect(second.GetBox())) continue;
    for (const ClashLump& other : second.GetLumps()) {
      if (SPtr<MbSolid> body = CommonBody(lump, other)) bodies.push_back(std::move(body));
    }
  }
  if (bodies.empty()) return {};
  SPtr<MbSolid> whole = bodies.front();
  // The bodies of lumps that touch touch too: fused, they lose the faces between them and mesh as one closed body.
  if (bodies.size() > 1 && UnionSolid(bodies, true, kBodyNames, whole) != rt_Success) {
    UnionSolid(bodies, kBodyNames, whole);
  }
  return Judge(std::move(whole), tolerance);
}

ClashResult ClashCalculator::CalculateSolidsClash(const MbSolid& first, const MbSolid& second, double tolerance, bool,
                                                  bool) {
  std::vector<MbShellsIntersectionData> data;
  if (!IsSolidsIntersection(first, MbMatrix3D(), second, MbMatrix3D(), data)) return {};
  const double coincidence = planar::ToleranceFor(first.GetCube(), second.GetCube());
  if (!HasVolume(*data.back().solid, first, second, coincidence)) return {};
  return Judge(std::move(data.back().solid), tolerance);
}

bool ClashCalculator::IsWeakCollision(const MbSolid& body, double tolerance) {
  return IsWeakCollision(body.GetCube(), tolerance);
}

bool ClashCalculator::IsWeakCollision(const MbCube& box, double tolerance) {
  const MbVector3D size = box.GetSize();
  return std::min({size.x, size.y, size.z}) < tolerance;
}

}  // namespace Qostra
