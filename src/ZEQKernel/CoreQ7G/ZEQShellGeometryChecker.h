#pragma once

#include <cstdint>
#include <vector>

#include "q7g/topology/FaceShell.h"
#include "q7g/topology/ShellIndex.h"

namespace ZEQ {

// Tests the geometry of a shell and lists what it finds. It changes nothing of the shell.
class ShellGeometryChecker {
 public:
  // Callers read these as numbers.
  enum DiagnosticKind : std::uint32_t {
    GeometryCheckFailed = 0,
    BadBaseSurfaces = 1,
    BadFacePointers = 2,
    IncorrectEdges = 3,
    BoundaryEdgesInClosedShell = 4,
    InexactVertices = 5,
    InexactEdges = 6,
    LoopConnectionBadOrientedEdges = 7,
    LoopConnectionBadCurveEdges = 8,
    LoopSelfIntersections = 9,
    BadLoopsInterposition = 10,
    OverlappingFaces = 11,
    NegativeFaceContourArea = 12,
    PartsNotDetached = 13,
    BoundaryEdgesWithBuildType = 14,
    MultiSolidShell = 15,
    FacePointOutsideSurface = 16,
  };

  struct Diagnostic {
    DiagnosticKind kind;
    // The number of edges or vertices for the kinds 4 to 8 and 14, else 0. Also 0 from `CheckMultiPartStructure`.
    std::uint64_t value = 0;

    bool operator==(const Diagnostic&) const = default;
  };

  // The shell may be null. It must stay alive, with the same faces, for as long as the checker is used.
  explicit ShellGeometryChecker(const MbFaceShell* shell);

  // Runs the nine checks below in their order. False without a shell, and when one of the first eight fails; then
  // the findings end with `GeometryCheckFailed`.
  bool CheckShellGeometry();

  // Each adds a kind of finding once at most, and is true when it found nothing that counts against the shell.
  bool CheckBaseSurfaceAndFacePointers();
  bool CheckIncorrectEdges();
  // `BoundaryEdgesWithBuildType` does not count against an open shell.
  bool CheckBoundaryEdges();
  bool CheckInexactVertices();
  bool CheckLoopsInterposition();
  bool CheckLoopsConnection();
  bool CheckInexactEdges();
  // Tries one point of each face, so faces that share only a part of their area may go unnoticed.
  bool CheckFacesOverlapping();
  void CheckMultiPartStructure();

  // False, with the arguments untouched, when there is no such face or no point on it.
  bool getAnyPointOnFace(size_t faceIndex, MbCartPoint3D& point, MbVector3D& normal) const;

  void add(const Diagnostic& diagnostic) { m_diagnostics.push_back(diagnostic); }
  // The findings of all runs so far.
  const std::vector<Diagnostic>& diagnostics() const { return m_diagnostics; }

 private:
  std::span<const SPtr<MbFace>> Faces() const;
  // Both add the finding if there is one, and are true if there is none.
  bool ReportIf(bool found, DiagnosticKind kind);
  bool ReportCount(size_t count, DiagnosticKind kind);

  const MbFaceShell* m_shell;
  bool m_closed;
  ShellIndex m_index;
  std::vector<Diagnostic> m_diagnostics;
};

}  // namespace ZEQ
