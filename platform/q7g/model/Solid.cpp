#include "q7g/model/Solid.h"

namespace {

// The sides of an untouched prism hold all its vertices, and its caps and planes add nothing to them. A box keeps the
// first of equal bounds, zeros of either sign, and each side's loop begins its uses at its corners in the order in
// which the shell first meets them through the ends of its edges: so these give the shell's very box.
void AddSidesTo(const MbFaceShell& shell, const MbPrismLayout& layout, MbCube& box) {
  size_t face = 0;
  for (const std::vector<uint32_t>& rings : layout.sections) {
    for (const uint32_t sides : rings) {
      for (const size_t end = face + sides; face < end; ++face) {
        for (const MbLoop& loop : shell.GetFace(face)->GetLoops()) {
          for (const MbOrientedEdge& use : loop.edges) box.Add(use.GetBegPoint());
        }
      }
    }
    face += 2;
  }
}

}  // namespace

void MbSolid::AddYourGabaritTo(MbCube& box) const {
  if (m_shell && m_prism)
    return m_shell->AddYourGabaritTo(box, [&](MbCube& own) { AddSidesTo(*m_shell, *m_prism, own); });
  if (m_shell) m_shell->AddYourGabaritTo(box);
}

SPtr<MbSolid> MbSolid::Duplicate() const { return WithShell(m_shell ? m_shell->Duplicate() : nullptr); }

SPtr<MbSolid> MbSolid::Transformed(const MbMatrix3D& matrix) const {
  return WithShell(m_shell ? m_shell->Transformed(matrix) : nullptr);
}

void MbSolid::Transform(const MbMatrix3D& matrix) {
  if (m_shell) m_shell = m_shell->Transformed(matrix);
  m_prism = nullptr;
}

SPtr<MbSolid> MbSolid::WithShell(SPtr<MbFaceShell> shell) const {
  auto solid = MakeSPtr<MbSolid>(*this);
  solid->m_shell = std::move(shell);
  solid->m_prism = nullptr;
  return solid;
}
