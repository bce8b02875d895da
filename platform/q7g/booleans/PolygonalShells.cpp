/*
 * Carries a Boolean of polygonal shells over to indexed polyhedra and back. The faces of all
 * operands are numbered in one list, and each result face finds its original there through its
 * source number, to take over surface and attributes. The list holds bare pointers, so the
 * operands must live until the result is built.
 */
#include "q7g/booleans/ShellBooleans.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/topology/PolyhedronBuilder.h"

namespace planar {
namespace {

// Only a guess for reserving memory; faces with more corners are fine.
constexpr size_t kUsualCornersOfFace = 4;

// Appends the faces to `sources`, and marks each with its number there.
Polyhedron ToPolyhedron(const MbFaceShell& shell, std::vector<const MbFace*>& sources) {
  Polyhedron shape;
  shape.Reserve(shell.GetFacesCount(), kUsualCornersOfFace * shell.GetFacesCount());
  PointIndex points(2 * shell.GetFacesCount());
  for (const SPtr<MbFace>& face : shell.GetFaces()) {
    // Skipped before it gets a number, so that numbers and `sources` stay in step. A polyhedron
    // may have no face without a loop.
    if (face->GetLoops().empty() || face->GetLoops().front().edges.empty()) continue;
    // The count is taken before the face is added, and so is its index. After a first operand of 6
    // faces, the second starts at 6.
    shape.BeginFace(PlaneOf(*face), {Count(sources)});
    sources.push_back(face.get());
    for (const MbLoop& loop : face->GetLoops()) {
      for (const MbOrientedEdge& edge : loop.edges) shape.corners.push_back(points.Add(edge.GetBegPoint()).first);
      if (!loop.edges.empty()) shape.EndLoop();
    }
  }
  shape.points.assign(points.begin(), points.end());
  return shape;
}

SPtr<MbFaceShell> ToShell(const Polyhedron& shape, std::span<const MbFace* const> sources) {
  PolyhedronBuilder builder(shape.points, shape.faces.size());
  for (const Face& face : shape.faces) {
    std::vector<MbLoop> loops;
    loops.reserve(face.loops.Size());
    for (const Range& loop : face.loops.Of(shape.loops)) loops.push_back(builder.MakeLoop(loop.Of(shape.corners)));
    builder.AddFace(MakePiece(*sources[face.source.face], std::move(loops), face.source.isReversed));
  }
  return builder.TakeShell();
}

}  // namespace

ShellOutcome CombinePolygonal(std::span<const SPtr<MbFaceShell>> operands, Operation operation, Settling settling) {
  std::vector<const MbFace*> sources;
  sources.reserve(2 * operands.front()->GetFacesCount());
  std::vector<Polyhedron> shapes;
  shapes.reserve(operands.size());
  for (const SPtr<MbFaceShell>& operand : operands) shapes.push_back(ToPolyhedron(*operand, sources));
  const bool isClosed = shapes.front().IsClosed();
  // The shell says that it is closed but its sides do not pair up, so the operation is given up
  // instead of treating it as an open sheet.
  if (operands.front()->IsClosed() && !isClosed) return std::nullopt;

  const std::optional<Polyhedron> result = Combine(shapes, operation, settling);
  if (!result) return std::nullopt;
  if (result->faces.empty()) return nullptr;
  SPtr<MbFaceShell> shell = ToShell(*result, sources);
  // The result is as closed as the first operand, because an open one is only trimmed and gets no
  // faces from the others.
  shell->SetClosed(isClosed);
  return shell;
}

Plane PlaneOf(const MbFace& face) { return {face.GetPlane()->GetOrigin(), face.GetPlaneNormal()}; }

SPtr<MbFace> MakePiece(const MbFace& whole, std::vector<MbLoop> loops, bool isReversed) {
  // A reversed piece takes the opposite sense on the same surface, so a face that was already
  // against its surface comes to agree with it.
  auto piece = MakeSPtr<MbFace>(std::move(loops), whole.GetSurface(), whole.IsSameSense() != isReversed);
  piece->CopyAttributes(whole);
  return piece;
}

}  // namespace planar
