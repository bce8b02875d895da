/*
 * Runs a series of geometric tests over one shell and gathers what they find in a single list of
 * diagnostics. The constructor indexes the edges and vertices of the shell once, and the edge and
 * vertex checks read that index, while the face and loop checks walk the faces again. Each check
 * turns its result into a finding through `ReportIf` or `ReportCount`, whose return value is true
 * when nothing was found. `CheckShellGeometry` combines those values into the verdict.
 */
#include "ZEQKernel/CoreQ7G/ZEQShellGeometryChecker.h"

#include <algorithm>

#include "q7g/checks/Checks.h"
#include "q7g/checks/Parts.h"
#include "q7g/checks/ShellProjector.h"
#include "q7g/curves/PlaneCurves.h"
#include "q7g/surfaces/CurveBoundedSurface.h"

namespace ZEQ {
namespace {

constexpr double kTolerance = 0.001;
constexpr double kLoopVertexGap = 1e-10;
constexpr double kLoopCurveGap = 1e-8;
// A little below zero, so that rounding in the area of a very thin contour does not count as a
// negative one.
constexpr double kLeastContourArea = -1e-14;
constexpr double kSameFacing = 0.9999;
constexpr MbSNameMaker kPartNames{528};

// The margin widens the box on both sides of each axis. With 0 to 10 and a margin of 0.001,
// 10.0005 is within and 10.002 is not. A box shrunk to one point turns this into a closeness test
// per axis, as `LiesOnAnotherFace` uses it.
bool IsStrictlyWithin(const MbCube& box, const MbCartPoint3D& point, double margin) {
  const auto isWithinOn = [&](int axis) {
    return box.pmin[axis] - margin < point[axis] && point[axis] < box.pmax[axis] + margin;
  };
  return isWithinOn(0) && isWithinOn(1) && isWithinOn(2);
}

bool HasPointOutsideSurface(const MbFace& face) {
  MbCartPoint3D point;
  MbVector3D normal;
  // A face that yields no point gives no finding here.
  if (!GetAnyPointOn(face, point, normal)) return false;
  const MbSurface& surface = *face.GetSurface();
  return !IsStrictlyWithin(surface.GetBox(surface.GetRange()), point, kTolerance);
}

bool HasNegativeContour(const SPtr<MbFace>& face) {
  const auto* bounded = face && face->GetSurface() ? face->GetSurface()->As<MbCurveBoundedSurface>() : nullptr;
  // The negated comparison also catches an area that is NaN, which a plain `<` would let through.
  return bounded && !(SignedArea(*bounded->GetContours().front()) >= kLeastContourArea);
}

bool LiesOnAnotherFace(const MbFaceShell& shell, size_t faceIndex, ShellProjector& projector) {
  MbCartPoint3D point;
  MbVector3D normal;
  if (!shell.GetFace(faceIndex) || !GetAnyPointOn(*shell.GetFace(faceIndex), point, normal)) return false;
  return std::ranges::any_of(projector.NearPointProjection(point), [&](const FaceProjection& near) {
    // The sampled point lies on its own face too, so without the index test each sampled face
    // could be reported as overlapping itself.
    return near.face != faceIndex && IsStrictlyWithin({near.point, near.point}, point, Math::metricPrecision) &&
           Dot(normal, shell.GetFace(near.face)->Normal(near.uv)) > kSameFacing;
  });
}

bool HasOverlappingFaces(const MbFaceShell& shell) {
  ShellProjector projector(shell);
  for (size_t face = 0; face < shell.GetFacesCount(); ++face) {
    if (LiesOnAnotherFace(shell, face, projector)) return true;
  }
  return false;
}

}  // namespace

// `Faces()` reads `m_shell`, so `m_shell` must stay declared before `m_index` in the class.
ShellGeometryChecker::ShellGeometryChecker(const MbFaceShell* shell)
    : m_shell(shell), m_closed(shell && shell->IsClosed()), m_index(Faces()) {}

bool ShellGeometryChecker::CheckShellGeometry() {
  if (!m_shell) return false;
  bool isSound = CheckBaseSurfaceAndFacePointers();
  // `&=` does not short-circuit, so the later checks still run and add their findings after one
  // has failed.
  isSound &= CheckIncorrectEdges();
  isSound &= CheckBoundaryEdges();
  isSound &= CheckInexactVertices();
  isSound &= CheckLoopsInterposition();
  isSound &= CheckLoopsConnection();
  isSound &= CheckInexactEdges();
  isSound &= CheckFacesOverlapping();
  // Its findings do not change the verdict, but it must come before the last line to keep
  // `GeometryCheckFailed` at the end of the list.
  CheckMultiPartStructure();
  return ReportIf(!isSound, GeometryCheckFailed);
}

bool ShellGeometryChecker::CheckBaseSurfaceAndFacePointers() {
  bool badSurfaces = false, badPointers = false;
  if (m_shell) CheckBadFaces(*m_shell, badSurfaces, badPointers);
  ReportIf(badSurfaces, BadBaseSurfaces);
  ReportIf(badPointers, BadFacePointers);
  return !badSurfaces && !badPointers;
}

bool ShellGeometryChecker::CheckIncorrectEdges() { return ReportIf(CheckBadEdges(m_index.Edges()), IncorrectEdges); }

bool ShellGeometryChecker::CheckBoundaryEdges() {
  size_t boundaryCount = 0, typedCount = 0;
  for (uint32_t edge = 0; edge < m_index.Edges().size(); ++edge) {
    if (!m_index.IsBoundaryFace(edge)) continue;
    ++boundaryCount;
    if (m_index.Edges()[edge]->GetBuildType() != cbt_Boundary) ++typedCount;
  }
  // In a closed shell one boundary edge is enough to fail. In an open one such edges are expected,
  // and just those with a build type other than `cbt_Boundary` are listed.
  if (m_closed) return ReportCount(boundaryCount, BoundaryEdgesInClosedShell);
  ReportCount(typedCount, BoundaryEdgesWithBuildType);
  return true;
}

bool ShellGeometryChecker::CheckInexactVertices() {
  const auto isInexact = [](const MbVertex* vertex) { return vertex->GetTolerance() > kTolerance; };
  return ReportCount(static_cast<size_t>(std::ranges::count_if(m_index.NumberVertices(), isInexact)), InexactVertices);
}

bool ShellGeometryChecker::CheckLoopsInterposition() {
  bool intersect = false, misplaced = false, outside = false;
  for (const SPtr<MbFace>& face : Faces()) {
    if (!face) continue;
    // The tests form a chain, so a face counts for the first fault it shows and is not tested for
    // the next ones. The flags collect over the faces, which keeps each kind to one finding.
    if (FindLoopsSelfIntersections(*face)) {
      // The leading `::` picks the kernel's function, which the member of the same name would
      // otherwise hide.
      intersect = true;
    } else if (!::CheckLoopsInterposition(*face)) {
      misplaced = true;
    } else if (HasPointOutsideSurface(*face)) {
      outside = true;
    }
  }
  ReportIf(intersect, LoopSelfIntersections);
  ReportIf(misplaced, BadLoopsInterposition);
  ReportIf(outside, FacePointOutsideSurface);
  return !intersect && !misplaced && !outside;
}

bool ShellGeometryChecker::CheckLoopsConnection() {
  std::vector<const MbOrientedEdge*> orientedEdges;
  EdgeList curveEdges;
  bool orientedAreSound = true, curvesAreSound = true;
  for (const SPtr<MbFace>& face : Faces()) {
    if (!face) continue;
    for (const MbLoop& loop : face->GetLoops()) {
      if (CheckLoopConnection(loop, kLoopVertexGap, kLoopCurveGap, orientedEdges, curveEdges)) continue;
      // Once a kind has been reported, the `&&` skips `ReportCount`. The value is thus the list's
      // size at the first failing loop where it is not empty, not a total over the shell: after a
      // report of 2, a later loop with 3 adds nothing.
      orientedAreSound = orientedAreSound && ReportCount(orientedEdges.size(), LoopConnectionBadOrientedEdges);
      curvesAreSound = curvesAreSound && ReportCount(curveEdges.size(), LoopConnectionBadCurveEdges);
    }
  }
  return orientedAreSound && curvesAreSound;
}

bool ShellGeometryChecker::CheckInexactEdges() {
  EdgeList inexact;
  if (m_shell) ::CheckInexactEdges(*m_shell, kTolerance, &inexact);
  return ReportCount(inexact.size(), InexactEdges);
}

bool ShellGeometryChecker::CheckFacesOverlapping() {
  // Both results are computed before they are combined, so an overlap does not hide a negative
  // contour.
  const bool areApart = ReportIf(m_shell && HasOverlappingFaces(*m_shell), OverlappingFaces);
  const bool arePositive = ReportIf(std::ranges::any_of(Faces(), HasNegativeContour), NegativeFaceContourArea);
  return areApart && arePositive;
}

void ShellGeometryChecker::CheckMultiPartStructure() {
  if (!m_shell) return;
  // Works on a duplicate, because detaching parts must not alter the shell under test.
  const auto solid = MakeSPtr<MbSolid>(m_shell->Duplicate());
  // `ReportIf` is true when nothing was found, so this leaves for a single solid, and just a
  // multi-part one goes on to be detached.
  if (ReportIf(IsMultiSolid(*solid), MultiSolidShell)) return;
  std::vector<SPtr<MbSolid>> parts;
  if (DetachParts(*solid, parts, true, kPartNames) == 0) {
    add({PartsNotDetached});
  } else if (solid->IsClosed() && ShellIndex(solid->GetShell()->GetFaces()).HasBoundary()) {
    add({BoundaryEdgesInClosedShell});
  }
}

bool ShellGeometryChecker::getAnyPointOnFace(size_t faceIndex, MbCartPoint3D& point, MbVector3D& normal) const {
  const MbFace* face = m_shell ? m_shell->GetFace(faceIndex) : nullptr;
  return face && GetAnyPointOn(*face, point, normal);
}

std::span<const SPtr<MbFace>> ShellGeometryChecker::Faces() const {
  // The empty span lets the constructor and the loops over faces work without a shell.
  if (!m_shell) return {};
  return m_shell->GetFaces();
}

bool ShellGeometryChecker::ReportIf(bool found, DiagnosticKind kind) {
  if (found) add({kind});
  return !found;
}

bool ShellGeometryChecker::ReportCount(size_t count, DiagnosticKind kind) {
  if (count > 0) add({kind, count});
  return count == 0;
}

}  // namespace ZEQ
