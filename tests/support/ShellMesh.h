#pragma once

#include <algorithm>
#include <map>

#include "q7g/meshing/Meshing.h"
#include "q7g/topology/FaceShell.h"
#include "q7g/values/KeyIndex.h"

// What a test wants to know of the mesh of a kernel shell.
struct ShellMeshFacts {
  double volume = 0;
  double area = 0;
  size_t triangles = 0;
  // Sides of triangles that no other triangle runs back along; 0 for a watertight mesh.
  size_t openSides = 0;
  // Segments of edge polygons that are no side of a triangle.
  size_t looseSegments = 0;
  // Corners whose normal is no unit vector or points behind their triangle.
  size_t wrongNormals = 0;
};

inline ShellMeshFacts FactsOfMesh(const MbFaceShell& shell, const MbStepData& step = {}) {
  ShellMeshFacts facts;
  PointIndex points;
  std::map<uint64_t, int> forwardSurplus;
  const auto onGrid = [&](const MbGrid& grid) {
    for (const MbTriangle& triangle : grid.triangles) {
      const MbCartPoint3D &a = grid.points.at(triangle[0]), &b = grid.points.at(triangle[1]),
                          &c = grid.points.at(triangle[2]);
      const MbVector3D vectorArea = Cross(b - a, c - a) / 2;
      for (int corner = 0; corner < 3; ++corner) {
        const uint32_t from = points.Add(grid.points[triangle[corner]]).first;
        const uint32_t to = points.Add(grid.points[triangle[(corner + 1) % 3]]).first;
        forwardSurplus[UndirectedKey(from, to)] += (from < to) - (to < from);
        const MbVector3D& normal = grid.normals.at(triangle[corner]);
        facts.wrongNormals += !(std::abs(normal.Length() - 1) < 1e-6) || Dot(normal, vectorArea) < -1e-9;
      }
      facts.volume += Dot(a - points[0], vectorArea) / 3;
      facts.area += vectorArea.Length();
      ++facts.triangles;
    }
  };
  MeshShell(shell, step, onGrid, [&](const MbPolygon3D& polygon) {
    for (size_t i = 1; i < polygon.points.size(); ++i) {
      const uint32_t from = points.Add(polygon.points[i - 1]).first, to = points.Add(polygon.points[i]).first;
      facts.looseSegments += from != to && !forwardSurplus.contains(UndirectedKey(from, to));
    }
  });
  for (const auto& side : forwardSurplus) facts.openSides += std::abs(side.second);
  return facts;
}
