#include "q7g/checks/ShellProjector.h"

#include <algorithm>

#include "q7g/curves/Sampling.h"
#include "q7g/meshing/Meshing.h"

namespace {

// The chords of the boundary decide whether a point lies in a face.
constexpr double kChartTurn = Math::kPi / 180;
constexpr double kRadiusGrowth = 8;

// At no simple fraction of the triangle, so that it is on no edge of a face that covers this one.
MbCartPoint3D PointInLargestTriangle(const MbGrid& grid) {
  constexpr double kAlongBase = 0.4472135954999579;
  constexpr double kTowardsApex = 0.3183098861837907;
  const auto [a, b, c] = std::ranges::max(grid.triangles, {}, [&](const MbTriangle& corners) {
    const MbCartPoint3D& first = grid.points[corners[0]];
    return Cross(grid.points[corners[1]] - first, grid.points[corners[2]] - first).Length2();
  });
  return Lerp(Lerp(grid.points[a], grid.points[b], kAlongBase), grid.points[c], kTowardsApex);
}

std::optional<MbCartPoint3D> NearestOnEdges(const MbFace& face, const MbCartPoint3D& point) {
  std::optional<MbCartPoint3D> nearest;
  for (const MbCurveEdge* edge : face.GetEdges()) {
    const SPtr<MbCurve3D> curve = edge->MakeCurve();
    const MbCartPoint3D onEdge = curve->PointOn(curve->NearestParam(point));
    if (!nearest || Distance2(onEdge, point) < Distance2(*nearest, point)) nearest = onEdge;
  }
  return nearest;
}

}  // namespace

bool GetAnyPointOn(const MbFace& face, MbCartPoint3D& point, MbVector3D& normal) {
  MbGrid grid;
  CalculateGrid(face, q7g::StepsOfAngle(Math::deviateSag), grid);
  if (grid.triangles.empty()) return false;
  const MbCartPoint uv = face.GetSurface()->NearestParams(PointInLargestTriangle(grid));
  point = face.GetSurface()->PointOn(uv);
  normal = face.Normal(uv);
  return true;
}

ShellProjector::ShellProjector(const MbFaceShell& shell) : m_shell(shell), m_charts(shell.GetFacesCount()) {
  for (uint32_t number = 0; number < shell.GetFacesCount(); ++number) {
    const MbFace* face = shell.GetFace(number);
    if (!face || !face->GetSurface()) continue;
    MbCube box;
    face->AddYourGabaritTo(box);
    if (!box.IsEmpty() && IsFinite(box.GetSize())) m_faceBoxes.Add(box, number);
  }
}

std::vector<FaceProjection> ShellProjector::NearPointProjection(const MbCartPoint3D& point) {
  for (double radius = Math::metricNear; radius < Math::kHuge && IsFinite(point); radius *= kRadiusGrowth) {
    std::vector<FaceProjection> found = ProjectWithin(point, radius + Math::metricNear);
    std::ranges::stable_sort(found, {}, &FaceProjection::distance);
    if (found.empty() || found.front().distance > radius) continue;
    const double furthest = found.front().distance + Math::metricNear;
    std::erase_if(found, [furthest](const FaceProjection& other) { return other.distance > furthest; });
    return found;
  }
  return {};
}

std::vector<FaceProjection> ShellProjector::ProjectWithin(const MbCartPoint3D& point, double radius) {
  MbCube around{point, point};
  around.Enlarge(radius);
  std::vector<FaceProjection> found;
  m_faceBoxes.ForEachMeeting(around, [&](uint32_t face) {
    if (const auto projection = ProjectOnFace(face, point, radius)) found.push_back(*projection);
  });
  return found;
}

// Nothing when the face is further away than the radius.
std::optional<FaceProjection> ShellProjector::ProjectOnFace(size_t number, const MbCartPoint3D& point, double radius) {
  const MbFace& face = *m_shell.GetFace(number);
  const MbSurface& surface = *face.GetSurface();
  const auto projectionAt = [&](const MbCartPoint& uv) -> std::optional<FaceProjection> {
    const MbCartPoint3D near = surface.PointOn(uv);
    if (!(Distance(near, point) <= radius)) return std::nullopt;
    return FaceProjection{number, uv, near, Distance(near, point)};
  };
  const auto onSurface = projectionAt(surface.NearestParams(point));
  if (!onSurface) return std::nullopt;
  std::unique_ptr<q7g::FaceChart>& chart = m_charts[number];
  if (!chart) chart = std::make_unique<q7g::FaceChart>(face, q7g::StepsOfAngle(kChartTurn));
  if (chart->Contains(onSurface->uv)) return onSurface;
  const std::optional<MbCartPoint3D> onEdge = NearestOnEdges(face, point);
  return onEdge ? projectionAt(surface.NearestParams(*onEdge)) : std::nullopt;
}
