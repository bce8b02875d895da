#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Qostra/qostra.h"

// Meshes as a host keeps them, and their measures.
namespace test_host {

using Point = std::array<double, 3>;
using Placement = std::array<double, 16>;

// Minimum x, y, z, then maximum x, y, z.
using Bounds = std::array<double, 6>;

constexpr Placement kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Mesh {
  // Throws on a null array, a stray index or a coordinate that is not finite.
  explicit Mesh(const TModelMesh& record);

  std::vector<Point> vertices;
  std::vector<Point> normals;
  std::vector<std::array<int, 3>> triangles;
  std::vector<std::array<int, 2>> segments;
  std::string ownerGlobalId;
};

struct PlacedMesh {
  std::shared_ptr<const Mesh> mesh;  // Null when no mesh was sent under the UUID.
  Placement placement = kIdentity;
  unsigned color = 0;  // 0xRRGGBBAA
  std::string uuid;
};

// The meshes of an element or a clash. All measures are of the meshes as placed, and throw if one was never sent.
using Shape = std::vector<PlacedMesh>;

// Positive when the triangles face outward. A mirroring placement does not turn them inside out.
double Volume(const Shape& shape);
double Area(const Shape& shape);
std::size_t TriangleCount(const Shape& shape);

// Of all vertices; zeros when there are none.
Bounds Box(const Shape& shape);

// There are triangles, and in each mesh every side is met by one that runs the other way between the same points.
bool IsClosed(const Shape& shape);
// Closed, and no side is met by more than one triangle: no face is there twice, as where two bodies touch.
bool IsClosedManifold(const Shape& shape);
// Vertices less edges plus triangles, each vertex and edge counted once for all the meshes: 2 for one body without
// holes.
int EulerCharacteristic(const Shape& shape);

}  // namespace test_host
