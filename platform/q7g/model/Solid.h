#pragma once

#include "q7g/model/Item.h"
#include "q7g/topology/FaceShell.h"
#include "q7g/values/Placement.h"

// Names the operation that makes a solid. The solid keeps the name, in its image too.
struct MbSNameMaker {
  uint32_t mainName = UINT32_MAX;
};

class MbSolid final : public MbItemOfType<st_Solid> {
 public:
  explicit MbSolid(SPtr<MbFaceShell> shell, const MbSNameMaker& names = {})
      : m_shell(std::move(shell)), m_names(names) {}

  // May be null.
  const SPtr<MbFaceShell>& GetShell() const { return m_shell; }
  void SetShell(SPtr<MbFaceShell> shell) { m_shell = std::move(shell); }
  const MbSNameMaker& GetYourNameMaker() const { return m_names; }

  bool IsClosed() const { return m_shell && m_shell->IsClosed(); }
  size_t GetFacesCount() const { return m_shell ? m_shell->GetFacesCount() : 0; }
  MbFace* GetFace(size_t index) const { return m_shell ? m_shell->GetFace(index) : nullptr; }

  void AddYourGabaritTo(MbCube& box) const override;

  // Copies, with copies of the attributes of the solid and its faces.
  SPtr<MbSolid> Duplicate() const;
  SPtr<MbSolid> Transformed(const MbMatrix3D& matrix) const;
  // Takes a new shell; other holders of the old one see no change.
  void Transform(const MbMatrix3D& matrix);

 private:
  SPtr<MbSolid> WithShell(SPtr<MbFaceShell> shell) const;

  SPtr<MbFaceShell> m_shell;
  MbSNameMaker m_names;
};
