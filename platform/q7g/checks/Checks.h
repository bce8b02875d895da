#pragma once

#include <span>
#include <vector>

#include "q7g/topology/FaceShell.h"

// Tests of a shell's soundness. They accept null faces, faces without a surface or without loops, and loops without
// edges. Lists are appended to.

using EdgeList = std::vector<const MbCurveEdge*>;

// True on a fault. A surface is bad when it is missing, has no normal, or is unbounded under a face whose loops have no
// edges.
// A face pointer is bad when it is null or listed twice. The flags are never cleared.
bool CheckBadFaces(const MbFaceShell& shell, bool& badSurfaces, bool& badPointers);

// True when an edge is not finite or has no length. A straight edge from a vertex to itself is a pole, and sound.
bool CheckBadEdges(std::span<const MbCurveEdge* const> edges, EdgeList* badEdges = nullptr);

// True when an edge strays further than the tolerance from its vertices or from the surface of a face that uses it.
bool CheckInexactEdges(const MbFaceShell& shell, double tolerance, EdgeList* inexactEdges = nullptr);

// True when sound; otherwise it lists at least one edge. An oriented edge is bad when it ends further than `vertexGap`
// from where the next one begins; a curve edge, when its curve misses the tolerance of a vertex by over `curveGap`.
bool CheckLoopConnection(const MbLoop& loop, double vertexGap, double curveGap,
                         std::vector<const MbOrientedEdge*>& badOrientedEdges, EdgeList& badCurveEdges);

// True when edges of the face cross one another or themselves. They may touch, and may meet in vertices.
bool FindLoopsSelfIntersections(const MbFace& face, std::vector<MbCartPoint3D>* crossings = nullptr);

// True when sound: every loop has the face to its left and not to its right, so that holes lie inside the outer loop,
// outside each other, and run the other way. Precondition: the loops do not cross.
bool CheckLoopsInterposition(const MbFace& face);
