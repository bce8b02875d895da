/*
 * Turns the faces and edges of a faceted BRep into float arrays for display. Triangles are copied
 * straight from the converter's points and planes, while other faces go through the general face
 * tessellation or are left out, depending on the entry point. Edges are added once for the whole
 * body, after its faces. Indices refer to the shared arrays, so what earlier bodies put there must
 * stay in place.
 */
#include <algorithm>

#include "ZEQIfcReader/IfcReaderOS/BRep/ZEQIfcFacetedBRepConverter.h"
#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"
#include "ZEQKernel/Tessellation.h"

namespace ZEQ {
namespace {

template <class Coordinates>
Tessellation::Point ToFloats(const Coordinates& value) {
  return {static_cast<float>(value.x), static_cast<float>(value.y), static_cast<float>(value.z)};
}

// The origin is subtracted in double before narrowing. Near 5000000 a float moves in steps of 0.5,
// so 5000000.123 would lose its fraction if it were narrowed first.
Tessellation::Point ToFloats(const MbCartPoint3D& point, const std::array<double, 3>& origin) {
  return ToFloats(MbCartPoint3D(point.x - origin[0], point.y - origin[1], point.z - origin[2]));
}

// Reads just the first loop and expects three corners in it, so callers check
// CheckOnlyTriangleLoops before. Corners are not shared with other triangles, which lets each
// carry the normal of its own plane.
void AddTriangle(Tessellation& tessellation, const IfcFacetedBRepConverter& builder, size_t faceIndex) {
  const IfcFacetedBRepConverter::FaceData& face = builder._faces[faceIndex];
  const Tessellation::Point normal = ToFloats(GetPlaneNormal(*face.pPlane));
  const auto first = static_cast<int32_t>(tessellation.faceVertices.size());
  for (const uint32_t corner : builder.IndicesOf(builder.LoopsOf(face)[0])) {
    tessellation.faceVertices.push_back(ToFloats(builder._points[corner], tessellation.origin));
    tessellation.normals.push_back(normal);
  }
  tessellation.triangles.push_back({first, first + 1, first + 2});
}

void AddEdges(Tessellation& tessellation, const IfcFacetedBRepConverter& builder) {
  // The converter counts its points from 0, so its indices are shifted by what the array already
  // holds: with 10 vertices there, the pair 0 and 3 becomes 10 and 13.
  const auto firstVertex = static_cast<uint32_t>(tessellation.edgeVertices.size());
  const auto firstSegment = static_cast<uint32_t>(tessellation.segments.size());
  for (const MbCartPoint3D& point : builder._points) {
    tessellation.edgeVertices.push_back(ToFloats(point, tessellation.origin));
  }
  std::vector keys(builder._vertToEdgesMap.begin(), builder._vertToEdgesMap.end());
  // Sorting makes the order of segments depend on the indices alone, not on how the container
  // iterates.
  std::ranges::sort(keys);
  for (const auto& [lower, higher] : keys) {
    tessellation.segments.push_back(
        {static_cast<int32_t>(firstVertex + lower), static_cast<int32_t>(firstVertex + higher)});
  }
  // The whole body counts as one edge entry, a range of segments whose second number lies one past
  // its last.
  tessellation.edges.push_back({firstSegment, static_cast<uint32_t>(tessellation.segments.size())});
}

}  // namespace

// Faces that are not plain triangles are passed over here, so no face has to be built.
void ImporterQ7G::AddTrianglesBRepTessellation(Tessellation& tessellation, const IfcFacetedBRepConverter& builder,
                                               const MbStepData&, bool withEdges, bool emptyFace) {
  if (emptyFace) return tessellation.AddEmptyFace();
  for (size_t index = 0; index < builder._faces.size(); ++index) {
    if (builder.CheckOnlyTriangleLoops(index)) AddTriangle(tessellation, builder, index);
  }
  if (withEdges) AddEdges(tessellation, builder);
}

void ImporterQ7G::AddBRepTessellation(Tessellation& tessellation, const IfcFacetedBRepConverter& builder,
                                      const MbStepData& step, bool withEdges, bool emptyFace) {
  if (emptyFace) return tessellation.AddEmptyFace();
  // The created faces are looked up by the same index as the converter's own, so both must keep
  // one order and number.
  const std::vector<SPtr<MbFace>> faces = builder.CreateFaces();
  for (size_t index = 0; index < faces.size(); ++index) {
    if (builder.CheckOnlyTriangleLoops(index)) {
      AddTriangle(tessellation, builder, index);
    } else {
      AddFaceTessellation(tessellation, *faces[index], step, false, false);
    }
  }
  if (withEdges) AddEdges(tessellation, builder);
}

}  // namespace ZEQ
