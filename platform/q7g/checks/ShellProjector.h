#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "q7g/checks/FaceChart.h"
#include "q7g/topology/FaceShell.h"

// A point well inside the face, and the face's unit normal there. False, with both untouched, for a face without area.
bool GetAnyPointOn(const MbFace& face, MbCartPoint3D& point, MbVector3D& normal);

struct FaceProjection {
  size_t face;
  // On the face's surface.
  MbCartPoint uv;
  MbCartPoint3D point;
  double distance;
};

// Finds the nearest points of a shell, which must outlive it. Keep one for many points: it looks at near faces only.
class ShellProjector {
 public:
  explicit ShellProjector(const MbFaceShell& shell);

  // The nearest face with its nearest point, followed by all others that are as near, to within `Math::metricNear`.
  // Empty for a shell without faces.
  std::vector<FaceProjection> NearPointProjection(const MbCartPoint3D& point);

 private:
  std::vector<FaceProjection> ProjectWithin(const MbCartPoint3D& point, double radius);
  std::optional<FaceProjection> ProjectOnFace(size_t number, const MbCartPoint3D& point, double radius);

  const MbFaceShell& m_shell;
  planar::BoxSearch m_faceBoxes;
  // Made on demand.
  std::vector<std::unique_ptr<q7g::FaceChart>> m_charts;
};
