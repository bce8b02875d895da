#pragma once

#include "ifc/classes/IfcObject.h"
#include "ifc/classes/IfcRelDefinesByType.h"
#include "ifc/classes/IfcTypeObject.h"

namespace ZEQ {

// The type of an object. Null for no object, and unless exactly one relationship gives it a type.
inline const IfcTypeObject* TypeObjectOf(const IfcObject* object) {
  return object && object->m_IsTypedBy.size() == 1 ? object->m_IsTypedBy.front()->m_RelatingType : nullptr;
}

}  // namespace ZEQ
