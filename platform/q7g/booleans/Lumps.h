#pragma once

#include <span>
#include <vector>

#include "q7g/topology/FaceShell.h"

namespace planar {

// One closed body with its voids, or open sheets.
struct Lump {
  explicit Lump(SPtr<MbFaceShell> faces) : shell(std::move(faces)) { shell->AddYourGabaritTo(box); }

  SPtr<MbFaceShell> shell;
  MbCube box;
};

// Appends the lumps of a shell, which may be null. They share its faces, except for a body that was inside out.
void AppendLumps(const SPtr<MbFaceShell>& shell, std::vector<Lump>& lumps);

// One shell of all the faces, or null for none. Faces that somebody else holds too are copied.
SPtr<MbFaceShell> PackShells(std::span<const SPtr<MbFaceShell>> shells);

}  // namespace planar
