#include "q7g/model/Solid.h"

void MbSolid::AddYourGabaritTo(MbCube& box) const {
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
