#pragma once

#include <span>
#include <vector>

#include "q7g/topology/Face.h"

// The polygon faces on common edges that close them into a shell; none when they cannot be closed. Points that
// all but coincide are welded, sides are split at the corners that lie on them, and faces are turned to agree.
std::vector<SPtr<MbFace>> StitchPolygons(std::span<const SPtr<MbFace>> faces);

// Triangles that fill the gaps which polygon faces leave: none unless all gaps have three or four corners, and are
// slight beside the faces. They may face either way.
std::vector<SPtr<MbFace>> PatchesForGaps(std::span<const SPtr<MbFace>> faces);

// Six times the signed volume of the cone from the apex to a polygon face.
double ConeVolume6(const MbFace& polygon, const MbCartPoint3D& apex);
