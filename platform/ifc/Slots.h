#pragma once

#include "ifc/Entity.h"

// Write access to objects while their model is being read.

namespace ifc {

inline Slot* SlotsOf(const BuildingObject& object) {
  return reinterpret_cast<Slot*>(const_cast<BuildingObject*>(&object) + 1);
}

// Until it is linked, a reference holds the id it names, as an odd number that no object's address can be.
inline Slot UnlinkedReference(int id) { return static_cast<Slot>(id) << 1 | 1; }
inline bool IsUnlinkedReference(Slot slot) { return (slot & 1) != 0; }
inline int ReferencedId(Slot slot) { return static_cast<int>(slot >> 1); }

}  // namespace ifc
