#pragma once

#include <functional>

#include "q7g/model/Mesh.h"
#include "q7g/values/StepData.h"

class MbFace;
class MbFaceShell;
class MbSurface;

// What a mesh is to hold.
struct MbFormNote {
  bool grids = true;
  bool polygons = true;
  bool apexes = false;
};

// Grids have one unit normal for each point and face the way their face does. Faces that share an edge have the very
// same points along it, as has the edge's polygon, so the grids of a closed shell leave no gap.

// Replace the content of the grid. A face that cannot be triangulated leaves it empty.
void CalculateGrid(const MbFace& face, const MbStepData& step, MbGrid& grid);
// The whole surface; nothing for one without bounds.
void CalculateGrid(const MbSurface& surface, const MbStepData& step, MbGrid& grid);

// The fast way through a shell: one grid for each face in order, then one polygon for each edge in the order of
// `GetEdges`. What is handed over is valid during the call only. An empty function skips its part.
void MeshShell(const MbFaceShell& shell, const MbStepData& step, const std::function<void(const MbGrid&)>& onGrid,
               const std::function<void(const MbPolygon3D&)>& onPolygon = {});

// Append to the mesh, in the order of `MeshShell`; the apexes of a shell are its vertices.
void CalculateMesh(const MbFaceShell& shell, const MbStepData& step, const MbFormNote& note, MbMesh& mesh);
// Instances and assemblies are resolved, and their placements applied.
void CalculateMesh(const MbItem& item, const MbStepData& step, const MbFormNote& note, MbMesh& mesh);
