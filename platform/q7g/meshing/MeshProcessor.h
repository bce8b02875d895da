#pragma once

#include <optional>

#include "q7g/model/Mesh.h"
#include "q7g/topology/FaceShell.h"

// Makes a shell of a triangle mesh. Triangles that lie in one plane within the tolerance become one face.
class MbMeshProcessor final : public MbRefItem {
 public:
  enum class FittingMode {
    // Faces are merged, and so are edges that continue each other.
    kAll = 0,
    kFacesOnly = 2,
  };

  // The processor keeps a copy of the triangles.
  static SPtr<MbMeshProcessor> Create(const MbCollection& collection);

  // How far a point may lie from the plane of its face, in the mesh's unit.
  void SetTolerance(double tolerance) { m_tolerance = tolerance; }
  // The default: just enough to overlook the rounding of single-precision coordinates.
  void UseAutoTolerance() { m_tolerance.reset(); }
  void SetFittingMode(FittingMode mode) { m_mode = mode; }
  // Whether triangles are neighbours through points of equal coordinates, or only through equal point numbers.
  void SetWeldPoints(bool weld) { m_weldPoints = weld; }

  // Triangles that enclose a smaller angle than `leastAngle` (pi is flat) never share a face. The shell's closed flag
  // is set. Triangles with a bad point number or a point that is not finite are passed over; null when none is left.
  SPtr<MbFaceShell> CreateShell(double leastAngle) const;

 private:
  explicit MbMeshProcessor(const MbGrid& grid) : m_points(grid.points), m_triangles(grid.triangles) {}

  std::vector<MbCartPoint3D> m_points;
  std::vector<MbTriangle> m_triangles;
  std::optional<double> m_tolerance;
  FittingMode m_mode = FittingMode::kAll;
  bool m_weldPoints = true;
};
