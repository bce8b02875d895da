#pragma once

#include <TopoDS_Face.hxx>

#include "q7g/occt/ToShape.h"

namespace occt {

// Makes faces of ours from those of Open CASCADE. They share what their sources share.
// A failure throws a `Standard_Failure`.
class FaceConverter {
 public:
  // The matrix is a motion with a uniform scale. A face whose origin is known receives that face's surface, to which
  // the matrix does not apply, and its attributes.
  explicit FaceConverter(const MbMatrix3D& matrix = {}, const FaceOrigins* origins = nullptr)
      : m_matrix(matrix), m_origins(origins) {}

  SPtr<MbFace> Convert(const TopoDS_Face& face);

 private:
  struct ShapeIdentity {
    size_t operator()(const TopoDS_Shape& shape) const { return std::hash<void*>()(shape.TShape().get()); }
    bool operator()(const TopoDS_Shape& a, const TopoDS_Shape& b) const { return a.IsSame(b); }
  };
  template <class T>
  using ByShape = std::unordered_map<TopoDS_Shape, SPtr<T>, ShapeIdentity, ShapeIdentity>;

  const SPtr<MbVertex>& VertexOf(const TopoDS_Shape& shape);
  const SPtr<MbCurveEdge>& EdgeOf(const TopoDS_Shape& shape);
  std::vector<MbLoop> LoopsOf(const TopoDS_Face& face);

  MbMatrix3D m_matrix;
  const FaceOrigins* m_origins;
  ByShape<MbVertex> m_vertices;
  ByShape<MbCurveEdge> m_edges;
};

// All faces of a shape as one shell, which is marked closed if it has no rim. Null for a shape without faces.
SPtr<MbFaceShell> FromShape(const TopoDS_Shape& shape, FaceConverter converter = FaceConverter());

}  // namespace occt
