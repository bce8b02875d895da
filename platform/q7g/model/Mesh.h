#pragma once

#include <array>
#include <vector>

#include "q7g/model/Item.h"

// Three point numbers, counter-clockwise seen from outside.
using MbTriangle = std::array<uint32_t, 3>;

// A triangulation. It has one normal for each point, or fewer.
struct MbGrid {
  std::vector<MbCartPoint3D> points;
  std::vector<MbVector3D> normals;
  std::vector<MbTriangle> triangles;

  void Clear() {
    points.clear();
    normals.clear();
    triangles.clear();
  }
};

// A polyline. A closed one repeats its first point.
struct MbPolygon3D {
  std::vector<MbCartPoint3D> points;
};

struct MbApex3D {
  MbCartPoint3D point;
};

// All coordinates of this kernel are doubles.
using MbExactGrid = MbGrid;

// An item that is only triangles, lines and points.
class MbMesh final : public MbItemOfType<st_Mesh> {
 public:
  std::vector<MbGrid> grids;
  std::vector<MbPolygon3D> polygons;
  std::vector<MbApex3D> apexes;

  MbGrid& AddGrid() { return grids.emplace_back(); }
  void AddYourGabaritTo(MbCube& box) const override;
  // Triangles keep facing outward under a mirror.
  void Transform(const MbMatrix3D& matrix);
};

// Triangles as the input of the mesh processor.
class MbCollection final : public MbItemOfType<st_Collection> {
 public:
  MbGrid grid;

  void AddYourGabaritTo(MbCube& box) const override;
};
