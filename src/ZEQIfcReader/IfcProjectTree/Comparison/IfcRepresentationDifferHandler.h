#pragma once

#include "ifc/Entity.h"

namespace ifcapi {

// One comparison for each IFC type, in the order of the type numbers. Each is given two objects of its type, the one
// of the first model first, and here finds them equal.
class IfcRepresentationDifferHandler {
 public:
  virtual ~IfcRepresentationDifferHandler() = default;

#define ZEQ_IFC_TYPE(name, supertype, isSimple) \
  virtual bool IsEquals##name(ifc::Value, ifc::Value) { return true; }
#include "ZEQIfcTypes/IfcTypeList.inc"
#undef ZEQ_IFC_TYPE

  virtual bool IsEqualsBuildingEntity(ifc::Value, ifc::Value) { return true; }
};

}  // namespace ifcapi
