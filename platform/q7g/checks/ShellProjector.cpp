#include "q7g/checks/ShellProjector.h"

#include <algorithm>

#include "q7g/curves/Sampling.h"
#include "q7g/meshing/Meshing.h"

namespace {

// The chords of the boundary decide whether a point lies in a face.
constexpr double kChartTurn = Math::kPi / 180;
constexpr double kRadiusGrowth = 8;

// At no simple fraction of the triangle, so that it is on no edge of a face that covers this one.
MbCartPoint3D PointIn(const MbGrid& grid, const MbTriangle& corners) {
  constexpr double kAlongBase = 0.4472135954999579;
  constexpr double kTowardsApex = 0.3183098861837907;
  const auto& [a, b, c] = corners;
  return Lerp(Lerp(grid.points[a], grid.points[b], kAlongBase), grid.points[c], kTowardsApex);
}

// The largest first.
std::vector<MbTriangle> LargestTriangles(const MbGrid& grid, size_t count) {
  std::vector<MbTriangle> largest = grid.triangles;
  const auto end = largest.begin() + std::ptrdiff_t(std::min(count, largest.size()));
  std::ranges::partial_sort(largest, end, std::ranges::greater(), [&](const MbTriangle& corners) {
    const MbCartPoint3D& first = grid.points[corners[0]];
    return Cross(grid.points[corners[1]] - first, grid.points[corners[2]] - first).Length2();
  });
  largest.erase(end, largest.end());
  return largest;
}

// Judged at the nearest points of the rim, where the face lies to the left of its loops. Beside a seam, which has
// the face on both sides, the answer is no.
bool LiesWithinRim(const MbFace& face, const MbCartPoint& uv) {
  const MbCartPoint3D point = face.GetSurface()->PointOn(uv);
  const MbVector3D normal = face.Normal(uv);
  double nearest = Math::kHuge;
  bool isWithin = true;
  for (const MbLoop& loop : face.GetLoops()) {
    for (const MbOrientedEdge& side : loop.edges) {
      const SPtr<MbCurve3D> curve = side.edge->MakeCurve();
      const double t = curve->NearestParam(point);
      const MbCartPoint3D onRim = curve->PointOn(t);
      const bool isInside = Dot(Cross(normal, curve->Tangent(t) * (side.orientation ? 1 : -1)), point - onRim) > 0;
      const double distance = Distance(onRim, point);
      if (distance < nearest - Math::metricPrecision) {
        isWithin = isInside;
      } else if (distance <= nearest + Math::metricPrecision) {
        isWithin = isWithin && isInside;
      }
      nearest = std::min(nearest, distance);
    }
  }
  return isWithin;
}

bool Place(const MbFace& face, const MbCartPoint& uv, MbCartPoint3D& point, MbVector3D& normal) {
  point = face.GetSurface()->PointOn(uv);
  normal = face.Normal(uv);
  return true;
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

// The chords of a coarse grid reach beyond a hollow rim, and across a face that is narrower than their sag, so that
// its largest triangles may stand off the face. Then a finer grid is tried.
bool GetAnyPointOn(const MbFace& face, MbCartPoint3D& point, MbVector3D& normal) {
  constexpr size_t kMostTries = 16;
  constexpr double kFinestTurn = Math::deviateSag / 16;
  std::optional<MbCartPoint> inLargest;
  for (double turn = Math::deviateSag; turn >= kFinestTurn; turn /= 2) {
    MbGrid grid;
    CalculateGrid(face, q7g::StepsOfAngle(turn), grid);
    if (grid.triangles.empty()) break;
    for (const MbTriangle& corners : LargestTriangles(grid, kMostTries)) {
      const MbCartPoint uv = face.GetSurface()->NearestParams(PointIn(grid, corners));
      if (LiesWithinRim(face, uv)) return Place(face, uv, point, normal);
      if (!inLargest) inLargest = uv;
    }
  }
  return inLargest && Place(face, *inLargest, point, normal);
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
