#pragma once

namespace ZEQ {

class Tessellation;

// Replaces the segments of a triangle mesh by its creases: the sides shared by two triangles whose normals differ by
// more than an angle. The new segments index `faceVertices`; no other list changes.
class ZEQMeshEdgesSimplifier {
 public:
  // Simplifies `tessellation` at once. `angle` is in degrees.
  ZEQMeshEdgesSimplifier(Tessellation& tessellation, double angle);

  void SimplifyEdges(Tessellation& tessellation) const;

 private:
  double m_angle;
};

}  // namespace ZEQ
