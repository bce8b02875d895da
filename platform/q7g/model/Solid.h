#pragma once

#include <memory>
#include <vector>

#include "q7g/model/Item.h"
#include "q7g/topology/FaceShell.h"
#include "q7g/values/Placement.h"

// Names the operation that makes a solid. The solid keeps the name, in its image too.
struct MbSNameMaker {
  uint32_t mainName = UINT32_MAX;
};

// A solid that an extrusion made of sections whose edges are all straight, and that nothing has changed since: for each
// section the number of edges of each ring, outline first. Its faces come section by section: one side for each edge
// of each ring in turn, from the edge at the start along the way to its image at the end, and then the start cap and
// the end cap, each with a loop for each ring.
struct MbPrismLayout {
  std::vector<std::vector<uint32_t>> sections;
};

class MbSolid final : public MbItemOfType<st_Solid> {
 public:
  explicit MbSolid(SPtr<MbFaceShell> shell, const MbSNameMaker& names = {})
      : m_shell(std::move(shell)), m_names(names) {}

  // May be null.
  const SPtr<MbFaceShell>& GetShell() const { return m_shell; }
  void SetShell(SPtr<MbFaceShell> shell) {
    m_shell = std::move(shell);
    m_prism = nullptr;
  }
  const MbSNameMaker& GetYourNameMaker() const { return m_names; }

  // Null unless the solid is an untouched prism. A new shell drops it, and so does every new solid made from this one.
  const MbPrismLayout* GetPrismLayout() const { return m_prism.get(); }
  void SetPrismLayout(std::shared_ptr<const MbPrismLayout> layout) { m_prism = std::move(layout); }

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
  std::shared_ptr<const MbPrismLayout> m_prism;
};
