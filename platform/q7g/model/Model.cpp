/*
 * Gathers the boxes of items through whatever holds them, and keeps a model's items and names in
 * step. Groups pass the caller's box down for their items to widen. An instance measures its item
 * in a box of its own, since its placement must not move what the caller's box already holds.
 */
#include "q7g/model/Model.h"

#include <algorithm>

#include "q7g/curves/PlaneCurves.h"

namespace {

MbCube BoxOf(const MbPoint3D& point) { return {point.point, point.point}; }
MbCube BoxOf(const MbCurve3D& curve) { return curve.GetBox(); }
MbCube BoxOf(const MbSurface& surface) { return surface.GetBox(surface.GetRange()); }

void AddBoxes(const std::vector<SPtr<MbItem>>& items, MbCube& box) {
  for (const SPtr<MbItem>& item : items) item->AddYourGabaritTo(box);
}

}  // namespace

void MbInstance::AddYourGabaritTo(MbCube& box) const {
  if (!m_item) return;
  MbCube placed = m_item->GetCube();
  placed.Transform(m_placement.GetMatrixFrom());
  box.Add(placed);
}

void MbAssembly::AddItem(SPtr<MbItem> item) {
  if (item) m_items.push_back(std::move(item));
}

void MbAssembly::AddYourGabaritTo(MbCube& box) const { AddBoxes(m_items, box); }

void MbSpaceInstance::AddYourGabaritTo(MbCube& box) const {
  box.Add(std::visit([](const auto& geometry) { return BoxOf(*geometry); }, m_geometry));
}

void MbPlaneInstance::AddYourGabaritTo(MbCube& box) const { box.Add(Lift(*m_curve, m_placement)->GetBox()); }

void MbModel::AddItem(SPtr<MbItem> item, uint32_t name) {
  if (!item) return;
  m_items.push_back(std::move(item));
  m_names.push_back(name);
}

bool MbModel::DeleteItem(const MbItem* item) {
  // An item added twice loses only its first entry here.
  const auto found = std::ranges::find(m_items, item, &SPtr<MbItem>::get);
  if (found == m_items.end()) return false;
  // The name goes first, while the iterator still gives the index; erasing the item invalidates
  // it.
  m_names.erase(m_names.begin() + (found - m_items.begin()));
  m_items.erase(found);
  return true;
}

void MbModel::AddYourGabaritTo(MbCube& box) const { AddBoxes(m_items, box); }
