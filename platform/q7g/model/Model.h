#pragma once

#include <variant>
#include <vector>

#include "q7g/curves/Curve.h"
#include "q7g/model/Item.h"
#include "q7g/surfaces/Surface.h"
#include "q7g/values/Placement.h"

// An item at a placement. Many instances may share one item.
class MbInstance final : public MbItemOfType<st_Instance> {
 public:
  MbInstance(SPtr<MbItem> item, const MbPlacement3D& placement) : m_item(std::move(item)), m_placement(placement) {}

  // May be null.
  const SPtr<MbItem>& GetItem() const { return m_item; }
  void SetItem(SPtr<MbItem> item) { m_item = std::move(item); }
  const MbPlacement3D& GetPlacement() const { return m_placement; }
  void SetPlacement(const MbPlacement3D& placement) { m_placement = placement; }
  void AddYourGabaritTo(MbCube& box) const override;

 private:
  SPtr<MbItem> m_item;
  MbPlacement3D m_placement;
};

// A group of items in common coordinates. It must not come to contain itself.
class MbAssembly final : public MbItemOfType<st_Assembly> {
 public:
  // Null adds nothing.
  void AddItem(SPtr<MbItem> item);
  // Precondition: an index below the count of items, and an item that is not null.
  void SetItem(size_t index, SPtr<MbItem> item) { m_items[index] = std::move(item); }
  const std::vector<SPtr<MbItem>>& GetItems() const { return m_items; }
  void AddYourGabaritTo(MbCube& box) const override;

 private:
  std::vector<SPtr<MbItem>> m_items;
};

struct MbPoint3D final : MbRefItem {
  explicit MbPoint3D(const MbCartPoint3D& point) : point(point) {}

  const MbCartPoint3D point;
};

// A point, a space curve or a surface as an item.
class MbSpaceInstance final : public MbItemOfType<st_SpaceInstance> {
 public:
  using Geometry = std::variant<SPtr<MbPoint3D>, SPtr<MbCurve3D>, SPtr<MbSurface>>;

  // The geometry is not null.
  explicit MbSpaceInstance(Geometry geometry) : m_geometry(std::move(geometry)) {}

  const Geometry& GetGeometry() const { return m_geometry; }
  void AddYourGabaritTo(MbCube& box) const override;

 private:
  Geometry m_geometry;
};

// A plane curve on the XY plane of a placement, as an item.
class MbPlaneInstance final : public MbItemOfType<st_PlaneInstance> {
 public:
  // The curve is not null.
  MbPlaneInstance(SPtr<MbCurve> curve, const MbPlacement3D& placement)
      : m_curve(std::move(curve)), m_placement(placement) {}

  const SPtr<MbCurve>& GetCurve() const { return m_curve; }
  const MbPlacement3D& GetPlacement() const { return m_placement; }
  void AddYourGabaritTo(MbCube& box) const override;

 private:
  SPtr<MbCurve> m_curve;
  MbPlacement3D m_placement;
};

// Named items in the order of their adding. Names need not differ.
class MbModel {
 public:
  static constexpr uint32_t kNoName = UINT32_MAX;

  // Null adds nothing.
  void AddItem(SPtr<MbItem> item, uint32_t name = kNoName);
  // False when the model does not hold the item.
  bool DeleteItem(const MbItem* item);

  size_t ItemsCount() const { return m_items.size(); }
  const std::vector<SPtr<MbItem>>& GetItems() const { return m_items; }
  uint32_t GetItemName(size_t index) const { return m_names[index]; }
  void AddYourGabaritTo(MbCube& box) const;

 private:
  std::vector<SPtr<MbItem>> m_items;
  std::vector<uint32_t> m_names;
};
