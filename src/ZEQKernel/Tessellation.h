#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ZEQKernel/BoundingBox.h"

namespace ZEQ {

struct Transformation;
class Variant;

// The mesh record: isolated points, line work and triangulated faces side by side. Producers fill the lists directly.
// A copy owns its lists but shares the colour and the children.
class Tessellation {
 public:
  struct Point {
    float x, y, z;
  };
  struct IndexedLineSegment {
    std::int32_t a, b;
    bool operator==(const IndexedLineSegment&) const = default;
  };
  struct IndexedTriangle {
    std::int32_t a, b, c;
    bool operator==(const IndexedTriangle&) const = default;
  };
  // A half-open range of `segments`.
  struct Edge {
    std::uint32_t begin, end;
    bool operator==(const Edge&) const = default;
  };
  // A half-open range of `triangles`; an empty one keeps face numbers aligned with the source's.
  struct Face {
    std::uint32_t begin, end;
    bool operator==(const Face&) const = default;
  };
  // From 0 to 1; `a` is the opacity.
  struct Color {
    float r, g, b, a;
  };

  // Coordinates closer than this are equal to the comparison operators of `Point`.
  static constexpr float kPointTolerance = 1e-5f;

  std::vector<Point> pointVertices;
  std::vector<Point> edgeVertices;
  std::vector<IndexedLineSegment> segments;
  std::vector<Edge> edges;
  std::vector<Point> faceVertices;
  // One per face vertex, or none.
  std::vector<Point> normals;
  std::vector<IndexedTriangle> triangles;
  std::vector<Face> faces;
  std::shared_ptr<Color> color;
  std::vector<std::shared_ptr<Tessellation>> children;
  // The point, in the source's coordinates, that the vertices are relative to. A producer sets it before it adds
  // vertices, for a source too far from the origin for single precision; a user of the mesh then moves it there.
  std::array<double, 3> origin{};

  // Rebuilds a record from the map of its JSON form, unchecked. Null when `value` is not a map.
  static std::shared_ptr<Tessellation> Parse(const Variant& value);

  // Compares the lists, coordinates within 1e-6, but neither colour nor children.
  bool IsEqualTo(const Tessellation& other) const;
  // True when all indices are in range, edges and faces tile their lists, and the normals match the face vertices.
  bool CheckCorrectness() const;

  // The number of segment end points of each edge.
  std::vector<int> GetEdgeGroups() const;
  // The size of the lists, without the children.
  std::uint32_t GetByteSize() const;
  // The box of the record's own vertices, without the children.
  BoundingBox GetBox() const;
  BoundingBox GetAbsoluteBox(const Transformation& transformation) const;

  // A record that has normals gets them for the face vertices added below from the added triangles.

  // Appends the points, line work and faces of `other`, moved by `transformation` unless that is null.
  void Add(const Tessellation& other, std::shared_ptr<const Transformation> transformation);
  // `vertices` holds x, y, z of each point; `indices` refer to these points. Segments or triangles that a record holds
  // without any vertices index nothing: they are replaced, and so are the ranges over them and stale normals.
  void AddEdge(const std::vector<float>& vertices, const std::vector<int>& indices);
  void AddFace(const std::vector<float>& vertices, const std::vector<int>& indices);
  void AddEmptyFace();
  void AddBox(const BoundingBox& box, bool addFaces, bool addEdges, bool addPoints);

  // `offset` must hold three values.
  void TranslateToVector(const std::vector<float>& offset);
  // Moves the vertices and turns the normals with them.
  void ApplyTransformation(const Transformation& transformation);
};

// Both compare within `Tessellation::kPointTolerance`. That is not transitive: never sort or key a map by them.
bool operator==(const Tessellation::Point& left, const Tessellation::Point& right);
bool operator<(const Tessellation::Point& left, const Tessellation::Point& right);

}  // namespace ZEQ
