/*
 * Copies mesh records into checked arrays and measures shapes made of placed meshes. Volume, area
 * and the Euler characteristic draw on ForEachTriangle, which hands out placed corners in outward
 * order, while the closedness tests work on the stored vertices of each mesh separately. Points
 * are matched by exact coordinates, not by index, so vertices repeated at one spot count as one.
 * MeshOf is the guard that turns a missing mesh into an exception.
 */
#include "support/HostMeshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "q7g/values/Vector.h"

namespace test_host {
namespace {

// Cuts a flat array into items of the size of `Item`: with three values to an item, value 4 lands
// in item 1 at place 1. A null array throws even when the count is 0, as does a count that leaves
// an incomplete item.
template <class Item, class Value, class IsSound>
std::vector<Item> Group(const Value* values, int count, IsSound isSound) {
  constexpr int kSize = std::tuple_size_v<Item>;
  if (!values || count % kSize != 0 || !std::all_of(values, values + count, isSound)) {
    throw std::logic_error("The host was sent an unsound mesh");
  }
  std::vector<Item> items(count / kSize);
  for (int i = 0; i < count; ++i) items[i / kSize][i % kSize] = values[i];
  return items;
}

const Mesh& MeshOf(const PlacedMesh& use) {
  if (!use.mesh) throw std::logic_error("No mesh was sent under the UUID '" + use.uuid + "'");
  return *use.mesh;
}

// The first three numbers of a row of the row-major placement; the fourth is the shift that Place
// adds.
MbVector3D Row(const Placement& placement, int row) {
  return {placement[4 * row], placement[4 * row + 1], placement[4 * row + 2]};
}

MbVector3D Place(const Point& point, const Placement& placement) {
  const auto coordinate = [&](int row) {
    return Dot(Row(placement, row), MbVector3D{point[0], point[1], point[2]}) + placement[4 * row + 3];
  };
  return {coordinate(0), coordinate(1), coordinate(2)};
}

template <class Visit>
void ForEachTriangle(const Shape& shape, Visit visit) {
  for (const PlacedMesh& use : shape) {
    // The triple product of the rows is the determinant of the linear part. It is negative for a
    // mirroring placement, such as one that negates x alone, and then two corners are swapped to
    // keep the facing.
    const bool isMirrored = Dot(Row(use.placement, 0), Cross(Row(use.placement, 1), Row(use.placement, 2))) < 0;
    // Reads the mesh unchecked, so it may be called only inside the loop below, after MeshOf has
    // thrown for a null one.
    const auto corner = [&](int index) { return Place(use.mesh->vertices[index], use.placement); };
    for (const auto& [a, b, c] : MeshOf(use).triangles)
      visit(corner(a), corner(isMirrored ? c : b), corner(isMirrored ? b : c));
  }
}

bool IsClosedMesh(const PlacedMesh& use) {
  const Mesh& mesh = MeshOf(use);
  // Counts each directed side up and its reverse down. A triangle that runs from P to Q and a
  // neighbour that runs from Q to P cancel to 0; an open border leaves 1 and -1.
  std::map<std::pair<Point, Point>, int> excess;
  for (const auto& triangle : mesh.triangles) {
    for (int corner = 0; corner < 3; ++corner) {
      const Point& from = mesh.vertices[triangle[corner]];
      const Point& to = mesh.vertices[triangle[(corner + 1) % 3]];
      ++excess[{from, to}];
      --excess[{to, from}];
    }
  }
  return std::ranges::all_of(excess, [](const auto& side) { return side.second == 0; });
}

bool IsManifoldMesh(const PlacedMesh& use) {
  const Mesh& mesh = MeshOf(use);
  // Unlike the excess above, plain counts expose sides used too often: two bodies that touch along
  // an edge run it twice each way, which would cancel there but fails here.
  std::map<std::pair<Point, Point>, int> uses;
  for (const auto& triangle : mesh.triangles) {
    for (int corner = 0; corner < 3; ++corner) {
      ++uses[{mesh.vertices[triangle[corner]], mesh.vertices[triangle[(corner + 1) % 3]]}];
    }
  }
  return std::ranges::all_of(uses, [&](const auto& side) {
    const auto reverse = uses.find({side.first.second, side.first.first});
    return side.second == 1 && reverse != uses.end() && reverse->second == 1;
  });
}

}  // namespace

Mesh::Mesh(const TModelMesh& record) {
  const auto isFinite = [](float value) { return std::isfinite(value); };
  // Looks at `vertices` when called, so the vertices must be filled before the triangles and
  // segments are checked.
  const auto isVertex = [&](int index) { return index >= 0 && index < std::ssize(vertices); };
  vertices = Group<Point>(record.vertices, record.vertexValueCount, isFinite);
  normals = Group<Point>(record.normals, record.normalValueCount, isFinite);
  triangles = Group<std::array<int, 3>>(record.triangles, record.triangleIndexCount, isVertex);
  segments = Group<std::array<int, 2>>(record.segments, record.segmentIndexCount, isVertex);
}

// Sums signed tetrahedra from one apex to each triangle. With the apex at the origin, the triangle
// (1,0,0), (0,1,0), (0,0,1) adds 1/6. For closed meshes the choice of apex does not alter the sum;
// taking a corner of the shape keeps the terms small when it lies far from the origin.
double Volume(const Shape& shape) {
  std::optional<MbVector3D> apex;
  double volume = 0;
  ForEachTriangle(shape, [&](const MbVector3D& a, const MbVector3D& b, const MbVector3D& c) {
    if (!apex) apex = a;
    volume += Dot(a - *apex, Cross(b - a, c - a)) / 6;
  });
  return volume;
}

double Area(const Shape& shape) {
  double area = 0;
  ForEachTriangle(shape, [&](const MbVector3D& a, const MbVector3D& b, const MbVector3D& c) {
    area += Cross(b - a, c - a).Length() / 2;
  });
  return area;
}

std::size_t TriangleCount(const Shape& shape) {
  std::size_t count = 0;
  for (const PlacedMesh& use : shape) count += MeshOf(use).triangles.size();
  return count;
}

Bounds Box(const Shape& shape) {
  std::optional<Bounds> box;
  for (const PlacedMesh& use : shape) {
    for (const Point& vertex : MeshOf(use).vertices) {
      const MbVector3D point = Place(vertex, use.placement);
      // The first vertex seeds both ends, so the origin does not slip into the box of a shape that
      // lies elsewhere.
      if (!box) box = {point.x, point.y, point.z, point.x, point.y, point.z};
      for (int axis = 0; axis < 3; ++axis) {
        (*box)[axis] = std::min((*box)[axis], point[axis]);
        (*box)[axis + 3] = std::max((*box)[axis + 3], point[axis]);
      }
    }
  }
  return box.value_or(Bounds{});
}

// The count is needed because `all_of` holds for an empty shape.
bool IsClosed(const Shape& shape) { return TriangleCount(shape) > 0 && std::ranges::all_of(shape, IsClosedMesh); }

int EulerCharacteristic(const Shape& shape) {
  const auto key = [](const MbVector3D& point) { return Point{point.x, point.y, point.z}; };
  std::set<Point> vertices;
  std::set<std::pair<Point, Point>> edges;
  int triangles = 0;
  ForEachTriangle(shape, [&](const MbVector3D& a, const MbVector3D& b, const MbVector3D& c) {
    const Point corners[] = {key(a), key(b), key(c)};
    for (int i = 0; i < 3; ++i) {
      vertices.insert(corners[i]);
      // Ordering the two ends makes both directions of an edge one entry. A cube of 12 triangles
      // then gives 8 - 18 + 12 = 2.
      edges.insert(std::minmax(corners[i], corners[(i + 1) % 3]));
    }
    ++triangles;
  });
  return static_cast<int>(vertices.size()) - static_cast<int>(edges.size()) + triangles;
}

bool IsClosedManifold(const Shape& shape) {
  return TriangleCount(shape) > 0 && std::ranges::all_of(shape, IsManifoldMesh);
}

}  // namespace test_host
