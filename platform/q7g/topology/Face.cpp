/*
 * Builds faces from loops and a surface, and works out their samples, windings, distinct edges and
 * bounding boxes. The box of a face starts from its edges; `AddInteriorTo` then adds what may
 * bulge beyond them, for which `Project` follows a loop through the parameters of the surface.
 * Finished faces are not edited: `Reversed` goes through `WithLoops`, which makes a new face on
 * the same edges and surface.
 */
#include "q7g/topology/Face.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/values/KeyIndex.h"

namespace {

// On these surfaces a face lies within the convex hull of its edges, and of the apex where it surrounds one.
bool IsRuled(const MbSurface& surface) {
  const MbeSurfaceType type = surface.IsA();
  return type == MbeSurfaceType::Plane || type == MbeSurfaceType::Cylinder || type == MbeSurfaceType::Extrusion ||
         type == MbeSurfaceType::Cone || type == MbeSurfaceType::Ruled;
}

// What `Project` learns of a loop: the box of its parameters, twice its signed area there, and
// whether it goes around a period instead of closing.
struct ParameterLoop {
  MbRect rect;
  double doubleArea = 0;
  bool wraps = false;
};

ParameterLoop Project(const MbLoop& loop, const MbSurface& surface) {
  ParameterLoop result;
  const std::vector<MbCartPoint3D> points = loop.Sample(MbStepData(MbStepData::kByAngle, 0));
  if (points.empty()) return result;
  const MbCartPoint first = surface.NearestParams(points.back());
  // Starting from the last point makes the first step the closing side of the loop. Each point is
  // looked up beside the one before, since the test for wrapping needs parameters that run on
  // across a seam.
  MbCartPoint previous = first;
  for (const MbCartPoint3D& point : points) {
    const MbCartPoint next = surface.NearestParams(point, previous);
    result.rect.Add(next);
    result.doubleArea += Cross(previous - first, next - first);
    previous = next;
  }
  for (const int axis : {MbSurface::kU, MbSurface::kV}) {
    // The walk ends at the point where it began, so the parameters differ by more than rounding
    // only if it went around. With a period of 6.28, an end at 6.28 against a start at 0 exceeds
    // 3.14 and wraps.
    result.wraps |= surface.IsPeriodic(axis) && std::abs(previous[axis] - first[axis]) > surface.GetPeriod(axis) / 2;
  }
  return result;
}

// The parameters that the face covers; nothing when its outer loop does not enclose it.
std::optional<MbRect> EnclosingArea(const MbFace& face, const MbSurface& surface) {
  if (face.GetLoops().empty()) return std::nullopt;
  const ParameterLoop outer = Project(face.GetLoops().front(), surface);
  // A negative area, once the sense is counted, means that the face lies outside this loop in the
  // parameters. The negated comparison also refuses NaN.
  if (outer.wraps || !(outer.doubleArea * (face.IsSameSense() ? 1 : -1) > 0)) return std::nullopt;
  return outer.rect;
}

void AddInteriorTo(const MbFace& face, MbCube& box) {
  const MbSurface& surface = face.GetSurface()->GetBasisSurface();
  if (!IsRuled(surface)) {
    box.Add(surface.GetBox(EnclosingArea(face, surface).value_or(surface.GetRange())));
  } else if (surface.IsA() == MbeSurfaceType::Cone && face.GetLoops().size() == 1) {
    // A single loop around the cone leaves the apex within the face, where no edge need reach it,
    // so the box of the edges would miss it.
    if (!Project(face.GetLoops().front(), surface).wraps) return;
    for (const MbSurface::Pole& pole : surface.GetPoles()) box.Add(pole.point);
  }
}

}  // namespace

MbFace::MbFace(Loops&& loops, SPtr<MbSurface> surface, bool sameSense)
    : m_sameSense(sameSense), m_surface(std::move(surface)), m_loops(std::move(loops)) {
  const auto hasGap = [](const MbLoop& loop) {
    return std::ranges::any_of(loop.edges, [](const MbOrientedEdge& use) { return !use.edge; });
  };
  // The loops have been moved by now, so the check must read `m_loops` and not the parameter.
  if (std::ranges::any_of(m_loops, hasGap)) throw std::invalid_argument("a loop of a face uses no edge");
}

MbLoop MbLoop::Reversed() const {
  MbLoop reversed;
  reversed.edges.reserve(edges.size());
  // Order and direction both turn, so that each use still ends where the next begins: ab, bc, ca
  // becomes ac, cb, ba.
  for (auto use = edges.rbegin(); use != edges.rend(); ++use) reversed.edges.push_back(use->Reversed());
  return reversed;
}

MbVector3D MbLoop::GetWinding() const {
  MbVector3D winding;
  // A fan of triangles from the first corner. The first and last edges touch that corner and would
  // add nothing, so four edges give two triangles. Writing `i + 1` on the left avoids an underflow
  // for an empty loop.
  for (size_t i = 1; i + 1 < edges.size(); ++i) {
    const MbCartPoint3D& corner = edges.front().GetBegPoint();
    winding += Cross(edges[i].GetBegPoint() - corner, edges[i].GetEndPoint() - corner);
  }
  return winding;
}

std::vector<MbCartPoint3D> MbLoop::Sample(const MbStepData& step) const {
  std::vector<MbCartPoint3D> points;
  for (const MbOrientedEdge& use : edges) {
    const auto start = static_cast<ptrdiff_t>(points.size());
    use.edge->Sample(step, points);
    // Only the points that this edge has just appended are turned. The last of them then goes,
    // because the next use begins there.
    if (!use.orientation) std::reverse(points.begin() + start, points.end());
    points.pop_back();
  }
  return points;
}

const MbPlane* MbFace::GetPlane() const { return m_surface ? m_surface->GetBasisSurface().As<MbPlane>() : nullptr; }

bool MbFace::IsPolygon() const {
  const auto isStraight = [](const MbOrientedEdge& use) { return use.edge->IsStraight(); };
  return IsPlanar() &&
         std::ranges::all_of(m_loops, [&](const MbLoop& loop) { return std::ranges::all_of(loop.edges, isStraight); });
}

// Only for planar faces, since `GetPlane` gives null for others.
MbVector3D MbFace::GetPlaneNormal() const { return m_sameSense ? GetPlane()->GetNormal() : -GetPlane()->GetNormal(); }

std::vector<const MbCurveEdge*> MbFace::GetEdges() const {
  KeyIndex<const MbCurveEdge*> edges;
  for (const MbLoop& loop : m_loops) {
    for (const MbOrientedEdge& use : loop.edges) edges.Add(use.edge.get());
  }
  return {edges.begin(), edges.end()};
}

void MbFace::AddYourGabaritTo(MbCube& box) const {
  for (const MbLoop& loop : m_loops) {
    for (const MbOrientedEdge& use : loop.edges) use.edge->AddYourGabaritTo(box);
  }
  if (m_surface) AddInteriorTo(*this, box);
}

SPtr<MbFace> MbFace::Duplicate() const { return MakeSPtr<MbFace>(*this); }

SPtr<MbFace> MbFace::Reversed() const {
  Loops loops;
  loops.reserve(m_loops.size());
  for (const MbLoop& loop : m_loops) loops.push_back(loop.Reversed());
  SPtr<MbFace> reversed = WithLoops(std::move(loops));
  // Sense and loops must flip together, or the face would lie to the right of its loops.
  reversed->m_sameSense = !m_sameSense;
  return reversed;
}

SPtr<MbFace> MbFace::WithLoops(Loops loops) const {
  auto face = MakeSPtr<MbFace>(std::move(loops), m_surface, m_sameSense);
  face->CopyAttributes(*this);
  return face;
}
