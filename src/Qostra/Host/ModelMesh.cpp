/*
 * Describes a tessellation to the host as flat number arrays, without copying them.
 */
#include "Qostra/Host/ModelMesh.h"

#include "Qostra/Host/HostMemory.h"
#include "ZEQKernel/Tessellation.h"

namespace Qostra {
namespace {

// Flatten reads each struct as bare numbers, so padding or an extra field must stop the build.
static_assert(sizeof(ZEQ::Tessellation::Point) == 3 * sizeof(float));
static_assert(sizeof(ZEQ::Tessellation::IndexedTriangle) == 3 * sizeof(int));
static_assert(sizeof(ZEQ::Tessellation::IndexedLineSegment) == 2 * sizeof(int));

// The count is of single values: 4 points give 4 * 12 / 4 = 12 floats. An empty list gets the
// address of a static zero with count 0, so the pointer is never null.
template <class Item, class Value>
void Flatten(const std::vector<Item>& items, const Value*& values, int& count) {
  static constexpr Value kNothing{};
  values = items.empty() ? &kNothing : reinterpret_cast<const Value*>(items.data());
  count = ToHostCount(items.size() * sizeof(Item) / sizeof(Value));
}

}  // namespace

TModelMesh CreateTModelMesh(const std::shared_ptr<ZEQ::Tessellation>& tessellation) {
  TModelMesh mesh{};
  Flatten(tessellation->faceVertices, mesh.vertices, mesh.vertexValueCount);
  Flatten(tessellation->normals, mesh.normals, mesh.normalValueCount);
  Flatten(tessellation->triangles, mesh.triangles, mesh.triangleIndexCount);
  Flatten(tessellation->segments, mesh.segments, mesh.segmentIndexCount);
  return mesh;
}

}  // namespace Qostra
