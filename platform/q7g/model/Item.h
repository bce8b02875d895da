#pragma once

#include <cstdint>

#include "q7g/model/SpaceType.h"
#include "q7g/topology/Attributes.h"
#include "q7g/values/Box.h"
#include "q7g/values/RefCounted.h"

// What a model holds: a solid, a mesh, or an arrangement of other items.
class MbItem : public MbRefItem, public MbAttributeContainer {
 public:
  virtual MbeSpaceType IsA() const = 0;
  virtual void AddYourGabaritTo(MbCube& box) const = 0;

  MbCube GetCube() const {
    MbCube box;
    AddYourGabaritTo(box);
    return box;
  }
};

// The item as a `T`, or null when it is null or of another class.
template <class T>
T* ItemAs(MbItem* item) {
  return item && item->IsA() == T::kType ? static_cast<T*>(item) : nullptr;
}
template <class T>
const T* ItemAs(const MbItem* item) {
  return ItemAs<T>(const_cast<MbItem*>(item));
}

template <MbeSpaceType Type>
class MbItemOfType : public MbItem {
 public:
  static constexpr MbeSpaceType kType = Type;
  MbeSpaceType IsA() const final { return Type; }
};
